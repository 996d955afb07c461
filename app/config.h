// TFormConfig: the settings window. It shows the settings of the settings
// file, lets the user change them, and on OK saves them, registers the file
// manager's action and, when the program was started in pause mode, runs the
// catalogue job with the settings just saved. Closing it in any other way
// saves nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/panel.h"

namespace quorvel {

class TBevel;
class TBitBtn;
class TCheckBox;
class TEnhLabel;
class TLblEdit;
class TRadioGroup;

class TFormConfig : public TForm {
public:
    // arguments: the command-line arguments after the program's name; a
    // first one of exactly "pause" makes OK run the catalogue job.
    TFormConfig(TComponent* owner, std::vector<std::string> arguments);
    ~TFormConfig() override;

    // Registers the file manager's action (RegisterShellVerbs unless a test
    // puts its own); called by OK with the Pause for options box.
    std::function<void(bool Pause)> RegisterVerbs;
    // Pause mode: shows the progress window in front and runs the catalogue
    // job in it. Set by the start-up, which made the progress window.
    std::function<void()> ShowProgressAndRunCatalogue;

    // Components, in the order of the form's declaration.
    TBitBtn* btOk;
    TBitBtn* btCancel;
    TLblEdit* edOutPutFile;
    TEnhLabel* el_edOutPutFile;
    TCheckBox* cbDetails;
    TBitBtn* btHelp;
    TBevel* Bevel1;
    TCheckBox* cbSampleText;
    TCheckBox* cbOpenBrowser;
    TBevel* Bevel2;
    TRadioGroup* rgSort;
    TCheckBox* cbSearchSubs;
    TCheckBox* cbSingleCat;
    TCheckBox* CatPerFolder;
    TCheckBox* cbIndex;
    TBitBtn* btnEditHeader;
    TBitBtn* BitBtn5;
    TBevel* Bevel3;
    TCheckBox* cbPause;
    TBevel* Bevel4;
    TCheckBox* cbSaveCat;
    TBevel* Bevel5;
    TBitBtn* btRegister;
    TEnhLabel* EnhLabel1;
    TPanel* PanelSortDirection;
    TEnhLabel* EnhLabel2;
    TEnhLabel* EnhLabel3;

    // Event handlers.
    void btCancelClick(TComponent* sender);
    void btOkClick(TComponent* sender);
    void FormCreate(TComponent* sender);
    void btnEditHeaderClick(TComponent* sender);
    void BitBtn5Click(TComponent* sender);
    void cbSaveCatClick(TComponent* sender);
    void cbOpenBrowserClick(TComponent* sender);
    void btRegisterClick(TComponent* sender);
    // Escape closes the window; the window sees keys before the focused
    // control does.
    void FormKeyDown(TComponent* sender, int& key);
    void PanelSortDirectionMouseUp(TComponent* sender, TMouseButton button, int x, int y);

    void DoCreate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadDescription();
    void EditFragment(const std::string& fragmentName);

    std::vector<std::string> arguments_;
};

// The outer size that the form description gives, at 96 pixels per inch.
inline constexpr int kConfigOuterWidth = 399;
inline constexpr int kConfigOuterHeight = 361;

// The help topic of the settings window, and the one about updates.
inline constexpr int kConfigHelpContext = 10;
inline constexpr int kUpdatesHelpContext = 60;

}  // namespace quorvel
