/*
 * Shows help topics in one reusable window, found by its name among the application's components.
 * ShowHelpContext reads the topic first, then finds the window named HelpWindow or makes one,
 * fills it with escaped HTML and brings it forward. UseHelpWindow installs that path as the
 * application's help handler.
 */
#include "ui/help_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/help_file.h"
#include "platform/program_path.h"
#include "ui/application.h"
#include "ui/qtext.h"

namespace quorvel {

namespace {

constexpr const char* kHelpWindowName = "HelpWindow";

}  // namespace

THelpWindow::THelpWindow(TComponent* owner) : TForm(owner), browser_(new QTextBrowser(this)) {
    SetName(kHelpWindowName);
    const std::string title = Application() ? Application()->Title() : std::string();
    // With no application or an empty title the caption is just "Help"; a title "Editor" gives
    // "Editor Help".
    SetCaption(title.empty() ? "Help" : title + " Help");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // Clicked links are not followed, so the shown topic stays in place.
    browser_->setOpenLinks(false);
    resize(440, 360);
    // Without a window manager a new window would sit in the screen's corner.
    CenterOnScreen();
}

THelpWindow::~THelpWindow() { Destroying(); }

void THelpWindow::ShowTopic(const THelpTopic& topic) {
    // Title and paragraphs are HTML-escaped, so text such as "<b>" shows literally instead of as
    // markup.
    QString html = "<h3>" + ToQString(topic.Title).toHtmlEscaped() + "</h3>";
    for (const std::string& paragraph : topic.Paragraphs)
        html += "<p>" + ToQString(paragraph).toHtmlEscaped() + "</p>";
    browser_->setHtml(html);
}

std::string THelpWindow::ShownText() const { return FromQString(browser_->toPlainText()); }

std::string HelpFilePath() {
    const std::string name = Application() ? Application()->HelpFile() : std::string();
    // A name starting with "/" is used as it is; any other name, an empty one included, is
    // appended to ProgramFolder().
    if (!name.empty() && name[0] == '/') return name;
    return ProgramFolder() + name;
}

void ShowHelpContext(int context) {
    // Read before any window is looked up or made, so a read that raises leaves no new window
    // behind.
    const THelpTopic topic = ReadHelpTopic(HelpFilePath(), context);
    TApplication* application = Application();
    auto* window =
        application ? dynamic_cast<THelpWindow*>(application->FindComponent(kHelpWindowName)) : nullptr;
    // Owned by the application when there is one, so the next call finds it by name; with no
    // application every call makes a new window.
    if (!window) window = new THelpWindow(application);
    window->ShowTopic(topic);
    window->Show();
    window->raise();
    window->activateWindow();
}

void UseHelpWindow(TApplication& application) {
    application.OnHelp = [](int context) {
        ShowHelpContext(context);
        return true;
    };
}

}  // namespace quorvel
