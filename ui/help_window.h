// The help window: shows one topic of the application's help file. The
// help file is named by the application (TApplication::HelpFile); a bare
// name lies in the program's folder.
#pragma once

#include <string>

#include "ui/form.h"

class QTextBrowser;

namespace quorvel {

class TApplication;
struct THelpTopic;

class THelpWindow : public TForm {
public:
    explicit THelpWindow(TComponent* owner);
    ~THelpWindow() override;

    void ShowTopic(const THelpTopic& topic);
    // The topic's text as shown, for those that check it.
    std::string ShownText() const;

private:
    QTextBrowser* browser_;
};

// The help file's full path: the application's help file, in the program's
// folder unless it is a path of its own.
std::string HelpFilePath();

// Shows the topic with that context number in the application's one help
// window, made on first use and brought to the front. Raises the help
// file's error (file or topic missing) before anything is shown.
void ShowHelpContext(int context);

// Makes the help window answer the application's help requests
// (TApplication::HelpContext).
void UseHelpWindow(TApplication& application);

}  // namespace quorvel
