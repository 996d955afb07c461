#include "app/config.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "app/settings.h"
#include "app/shell_verbs.h"
#include "controls/bit_btn.h"
#include "controls/enh_label.h"
#include "controls/lbl_edit.h"
#include "platform/launch.h"
#include "platform/program_path.h"
#include "ui/application.h"
#include "ui/bevel.h"
#include "ui/check_box.h"
#include "ui/form_reader.h"
#include "ui/radio_group.h"

namespace quorvel {

namespace {

constexpr int kKeyEscape = 27;

// The settings keys, in the order in which OK writes them.
constexpr const char* kOutPutFile = "OutPutFile";
constexpr const char* kSampleText = "SampleText";
constexpr const char* kOpenBrowser = "OpenBrowser";
constexpr const char* kDetails = "Details";
constexpr const char* kSearchSubs = "SearchSubs";
constexpr const char* kPause = "Pause";
constexpr const char* kSort = "Sort";
constexpr const char* kSortDirection = "SortDirection";
constexpr const char* kSaveCat = "SaveCat";

// The sort items are (none), File Name, Title and Date/Time.
constexpr int kLastSortItem = 3;

// The places and sizes were laid out for a narrower font than most desktops
// have. The factor by which the whole layout grows so that every caption
// fits its control; 1 when all fit already.
double LayoutScale(const QWidget& form) {
    double scale = 1.0;
    auto needs = [&scale](int needed, int available) {
        if (available > 0) scale = std::max(scale, static_cast<double>(needed) / available);
    };
    for (const QObject* child : form.children()) {
        if (const auto* box = qobject_cast<const QCheckBox*>(child))
            needs(box->sizeHint().width(), box->width());
        else if (const auto* button = qobject_cast<const QPushButton*>(child))
            needs(button->fontMetrics().horizontalAdvance(button->text().remove('&')) +
                      button->iconSize().width() + 12,
                  button->width());
        else if (const auto* group = qobject_cast<const QGroupBox*>(child)) {
            for (const QRadioButton* item : group->findChildren<QRadioButton*>())
                needs(item->sizeHint().width() + item->x() + 4, group->width());
        }
    }
    return scale;
}

// Grows every control's place and size by scale; a label that takes the
// size of its caption keeps that size.
void ScaleLayout(TComponent& form, double scale) {
    auto scaled = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
    for (TComponent* component : form.Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        if (!control) continue;
        const auto* label = dynamic_cast<TLabel*>(control);
        if (label && label->AutoSize())
            control->SetBounds(scaled(control->Left()), scaled(control->Top()), control->Width(),
                               control->Height());
        else
            control->SetBounds(scaled(control->Left()), scaled(control->Top()), scaled(control->Width()),
                               scaled(control->Height()));
    }
}

}  // namespace

TFormConfig::TFormConfig(TComponent* owner, std::vector<std::string> arguments)
    : TForm(owner), RegisterVerbs(RegisterShellVerbs), arguments_(std::move(arguments)) {
    ReadDescription();
}

TFormConfig::~TFormConfig() {
    Destroying();
    qApp->removeEventFilter(this);
}

// The stored form: every control with its place, size and stored state, in
// the order in which they are stacked (later ones lie on top); the tab
// order is the one the user meets with Tab.
void TFormConfig::ReadDescription() {
    SetName("FormConfig");
    QFont font = QApplication::font();
    font.setPixelSize(11);
    setFont(font);
    SetHelpContext(kConfigHelpContext);

    TFormReader reader(*this);
    auto bevel = [&](const char* name, int left, int top, int width, int height) {
        auto& control = reader.Add<TBevel>(name, this);
        control.SetBounds(left, top, width, height);
        return &control;
    };
    auto label = [&](const char* name, const char* caption, int left, int top, int width, int height) {
        auto& control = reader.Add<TEnhLabel>(name, this);
        control.SetBounds(left, top, width, height);
        control.SetCaption(caption);
        // A caption on a frame's edge hides the line behind it.
        control.setAutoFillBackground(true);
        return &control;
    };
    auto button = [&](const char* name, const char* caption, int left, int top, int width, int height,
                      int tabOrder) {
        auto& control = reader.Add<TBitBtn>(name, this);
        control.SetBounds(left, top, width, height);
        control.SetCaption(caption);
        control.SetTabOrder(tabOrder);
        return &control;
    };
    auto checkBox = [&](const char* name, const char* caption, int left, int top, int width, int height,
                        int tabOrder) {
        auto& control = reader.Add<TCheckBox>(name, this);
        control.SetBounds(left, top, width, height);
        control.SetCaption(caption);
        control.SetTabOrder(tabOrder);
        return &control;
    };

    Bevel2 = bevel("Bevel2", 9, 131, 309, 62);
    el_edOutPutFile = label("el_edOutPutFile", "Sav&ed Catalogue:", 38, 218, 85, 13);
    Bevel1 = bevel("Bevel1", 8, 208, 309, 57);
    Bevel3 = bevel("Bevel3", 8, 279, 309, 46);
    Bevel4 = bevel("Bevel4", 160, 148, 3, 33);
    Bevel5 = bevel("Bevel5", 8, 12, 309, 101);
    EnhLabel1 = label("EnhLabel1", "Main Settings", 16, 8, 64, 13);
    EnhLabel2 = label("EnhLabel2", "Other", 16, 204, 26, 13);
    EnhLabel3 = label("EnhLabel3", "Advanced", 16, 272, 49, 13);

    btOk = button("btOk", "OK", 326, 12, 60, 25, 0);
    btOk->SetDefault(true);
    btCancel = button("btCancel", "Cancel", 326, 44, 60, 25, 1);

    edOutPutFile = &reader.Add<TLblEdit>("edOutPutFile", this);
    edOutPutFile->SetBounds(38, 235, 103, 21);
    edOutPutFile->SetText("aaIndex.htm");
    edOutPutFile->SetTabOrder(2);
    edOutPutFile->SetLabelPos(lpTop);
    edOutPutFile->SetLabelMargin(4);
    reader.Refer<TLabel>("el_edOutPutFile",
                         [this](TLabel* found) { edOutPutFile->SetLabelComponent(found); });
    reader.Refer<TControl>("edOutPutFile",
                           [this](TControl* found) { el_edOutPutFile->SetFocusControl(found); });

    cbDetails = checkBox("cbDetails", "&Details", 185, 29, 61, 17, 3);
    btHelp = button("btHelp", "&Help", 326, 76, 60, 25, 4);
    btHelp->SetKind(bkHelp);
    cbSampleText = checkBox("cbSampleText", "S&ample", 185, 56, 63, 17, 5);
    cbOpenBrowser = checkBox("cbOpenBrowser", "&Open browser", 183, 240, 89, 17, 6);
    cbOpenBrowser->SetChecked(true);

    rgSort = &reader.Add<TRadioGroup>("rgSort", this);
    rgSort->SetBounds(44, 25, 93, 80);
    rgSort->SetCaption("&Sort");
    rgSort->SetItems({"(none)", "File Name", "Title", "Date/Time"});
    rgSort->SetItemIndex(2);
    rgSort->SetTabOrder(7);

    cbSearchSubs = checkBox("cbSearchSubs", "Search SubDirectories", 14, 123, 131, 17, 8);
    cbSingleCat = checkBox("cbSingleCat", "Single Catalogue", 24, 156, 109, 17, 9);
    CatPerFolder = checkBox("CatPerFolder", "Catalogue per folder", 182, 144, 121, 17, 10);
    cbIndex = checkBox("cbIndex", "Create Index", 206, 168, 87, 17, 11);
    for (TCheckBox* unbound : {cbSearchSubs, cbSingleCat, CatPerFolder, cbIndex}) unbound->SetEnabled(false);
    btnEditHeader = button("btnEditHeader", "Ed&it Header", 60, 291, 75, 24, 12);
    BitBtn5 = button("BitBtn5", "Edit &Footer", 200, 291, 75, 24, 13);
    cbPause = checkBox("cbPause", "&Pause for options", 183, 215, 101, 17, 14);
    cbSaveCat = checkBox("cbSaveCat", "Sa&ve Catalogue", 185, 84, 97, 17, 15);
    btRegister = button("btRegister", "&Updates", 328, 132, 57, 25, 16);

    PanelSortDirection = &reader.Add<TPanel>("PanelSortDirection", this);
    PanelSortDirection->SetBounds(116, 36, 17, 17);
    PanelSortDirection->SetBevelInner(bvRaised);
    PanelSortDirection->SetBevelOuter(bvLowered);
    PanelSortDirection->SetCaption("A");
    PanelSortDirection->SetHint("Direction");
    PanelSortDirection->SetTabOrder(17);

    btOk->OnClick = TNotifyEvent::Bind(this, &TFormConfig::btOkClick);
    btCancel->OnClick = TNotifyEvent::Bind(this, &TFormConfig::btCancelClick);
    btnEditHeader->OnClick = TNotifyEvent::Bind(this, &TFormConfig::btnEditHeaderClick);
    BitBtn5->OnClick = TNotifyEvent::Bind(this, &TFormConfig::BitBtn5Click);
    cbOpenBrowser->OnClick = TNotifyEvent::Bind(this, &TFormConfig::cbOpenBrowserClick);
    cbSaveCat->OnClick = TNotifyEvent::Bind(this, &TFormConfig::cbSaveCatClick);
    btRegister->OnClick = TNotifyEvent::Bind(this, &TFormConfig::btRegisterClick);
    PanelSortDirection->OnMouseUp = [this](TComponent* sender, TMouseButton button, int x, int y) {
        PanelSortDirectionMouseUp(sender, button, x, y);
    };
    reader.Finish();

    const double scale = LayoutScale(*this);
    if (scale > 1.0) ScaleLayout(*this, scale);
    resize(ClientSizeForOuter(kConfigOuterWidth, kConfigOuterHeight) * scale);
    // The window sees every key pressed in it before the focused control.
    qApp->installEventFilter(this);
}

void TFormConfig::DoCreate() {
    FormCreate(this);
    CenterOnScreen();
}

void TFormConfig::FormCreate(TComponent*) {
    const std::string title = Application() ? Application()->Title() : std::string();
    SetCaption(title + " Configure");

    edOutPutFile->SetText(ReadText(kSettingsSection, kOutPutFile, "aaIndex.htm"));
    cbSampleText->SetChecked(ReadFlag(kSettingsSection, kSampleText, false));
    cbOpenBrowser->SetChecked(ReadFlag(kSettingsSection, kOpenBrowser, true));
    cbDetails->SetChecked(ReadFlag(kSettingsSection, kDetails, true));
    cbSearchSubs->SetChecked(ReadFlag(kSettingsSection, kSearchSubs, false));
    cbPause->SetChecked(ReadFlag(kSettingsSection, kPause, false));
    const int sort = ReadNumber(kSettingsSection, kSort, kLastSortItem);
    rgSort->SetItemIndex(std::clamp(sort, -1, kLastSortItem));
    cbSaveCat->SetChecked(ReadFlag(kSettingsSection, kSaveCat, false));
    PanelSortDirection->SetCaption(ReadText(kSettingsSection, kSortDirection, "D"));
}

// At least one of Save Catalogue and Open browser stays on: a catalogue
// made with these settings is never both temporary and unopened.
void TFormConfig::cbSaveCatClick(TComponent*) {
    if (!cbSaveCat->Checked()) cbOpenBrowser->SetChecked(true);
}

void TFormConfig::cbOpenBrowserClick(TComponent*) {
    if (!cbOpenBrowser->Checked()) cbSaveCat->SetChecked(true);
}

void TFormConfig::PanelSortDirectionMouseUp(TComponent*, TMouseButton, int, int) {
    PanelSortDirection->SetCaption(PanelSortDirection->Caption() == "A" ? "D" : "A");
}

void TFormConfig::btOkClick(TComponent*) {
    WriteText(kSettingsSection, kOutPutFile, edOutPutFile->Text());
    WriteFlag(kSettingsSection, kSampleText, cbSampleText->Checked());
    WriteFlag(kSettingsSection, kOpenBrowser, cbOpenBrowser->Checked());
    WriteFlag(kSettingsSection, kDetails, cbDetails->Checked());
    WriteFlag(kSettingsSection, kSearchSubs, cbSearchSubs->Checked());
    WriteFlag(kSettingsSection, kPause, cbPause->Checked());
    WriteNumber(kSettingsSection, kSort, rgSort->ItemIndex());
    WriteText(kSettingsSection, kSortDirection, PanelSortDirection->Caption());
    WriteFlag(kSettingsSection, kSaveCat, cbSaveCat->Checked());
    RegisterVerbs(cbPause->Checked());

    if (!arguments_.empty() && arguments_[0] == "pause") {
        Hide();
        try {
            ShowProgressAndRunCatalogue();
        } catch (...) {
            // The job's error still ends the program; it is shown after.
            Close();
            throw;
        }
    }
    Close();
}

void TFormConfig::btCancelClick(TComponent*) { Close(); }

void TFormConfig::FormKeyDown(TComponent*, int& key) {
    if (key == kKeyEscape) Close();
}

// Every key pressed in the window passes here before the focused control
// sees it. Only Escape means something to the window; it is taken, so that
// the key, passed on to the parents of a control that ignores it, is seen
// once.
bool TFormConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    int key = kKeyEscape;
    RunReported([&] { FormKeyDown(this, key); });
    return true;
}

void TFormConfig::btRegisterClick(TComponent*) {
    if (Application()) Application()->HelpContext(kUpdatesHelpContext);
}

void TFormConfig::btnEditHeaderClick(TComponent*) { EditFragment("header.hc"); }

void TFormConfig::BitBtn5Click(TComponent*) { EditFragment("footer.hc"); }

// The text editor on one of the catalogue's fragments beside the program;
// the window does not wait for it.
void TFormConfig::EditFragment(const std::string& fragmentName) {
    LaunchDocument("", "notepad.exe ", ProgramFolder() + fragmentName, SW_SHOW).Close();
}

}  // namespace quorvel
