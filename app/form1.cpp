#include "app/form1.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "controls/bit_btn.h"
#include "controls/block_gauge.h"
#include "ui/application.h"
#include "ui/form_reader.h"
#include "ui/label.h"

namespace quorvel {

namespace {

// "MS Sans Serif" at a height of 11 pixels. Where it is missing, the nearest
// faces in width come first (Microsoft's later sans, then the faces made to
// Arial's widths), then DejaVu Sans, which every Debian desktop has.
QFont FormFont() {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    font.setPixelSize(11);
    return font;
}

}  // namespace

TForm1::TForm1(TComponent* owner, std::vector<std::string> arguments)
    : TForm(owner), job_(*this, std::move(arguments)), frameTimer_(new QTimer(this)) {
    frameTimer_->setSingleShot(true);
    QObject::connect(frameTimer_, &QTimer::timeout, this, [this] { FrameDone(); });
    ReadDescription();
}

TForm1::~TForm1() {
    Destroying();
    // A window that goes before the first idle moment takes its hook along.
    if (idleHooked_ && Application()) Application()->OnIdle = nullptr;
    job_.Builder.reset();
}

// The window as its form description lays it out.
void TForm1::ReadDescription() {
    TFormReader reader(*this);
    SetName("Form1");
    SetCaption("Quorvel");
    // The title bar has a close box and no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(FormFont());
    SetOuterSize(271, 89);

    Label1 = &reader.Add<TLabel>("Label1", this);
    Label1->SetBounds(7, 13, 83, 13);
    Label1->SetCaption("Catalogueing :");
    QFont bold = FormFont();
    bold.setBold(true);
    Label1->SetFont(bold);
    Label1->SetFontColor(clBlack);

    Label2 = &reader.Add<TLabel>("Label2", this);
    Label2->SetAutoSize(false);
    Label2->SetBounds(98, 14, 157, 17);
    Label2->SetCaption("Label2");

    BlockGauge1 = &reader.Add<TBlockGauge>("BlockGauge1", this);
    BlockGauge1->SetBounds(8, 40, 175, 15);
    BlockGauge1->SetBackColor(clBtnFace);
    BlockGauge1->SetProgress(0);
    BlockGauge1->SetBorderStyle(gaLowered);
    BlockGauge1->SetBorderWidth(bwLarge);

    btCancel = &reader.Add<TBitBtn>("btCancel", this);
    btCancel->SetBounds(195, 34, 64, 24);
    btCancel->SetCaption("Cancel");
    btCancel->SetStyle(bsNew);
    btCancel->SetTabOrder(0);
    btCancel->OnClick = TNotifyEvent::Bind(this, &TForm1::btCancelClick);

    SetVisible(true);
    reader.Finish();
    CenterOnScreen();
    btCancel->setFocus();
}

void TForm1::FormCreate() {
    const auto& arguments = job_.Arguments();
    if (!arguments.empty() && arguments[0] == "cat") {
        if (TApplication* application = Application()) {
            application->OnIdle = [this](TComponent* sender, bool& done) { StartOnIdle(sender, done); };
            idleHooked_ = true;
        }
    }
}

void TForm1::StartOnIdle(TComponent*, bool&) {
    if (TApplication* application = Application()) application->OnIdle = nullptr;
    idleHooked_ = false;
    startWanted_ = true;
    if (painted_) {
        PostStart();
        return;
    }
    QTimer::singleShot(kFirstPaintWaitMs, this, [this] { PostStart(); });
}

void TForm1::PostStart() {
    if (startPosted_) return;
    startPosted_ = true;
    TApplication::PostMessage(this, kStartMessage);
}

void TForm1::paintEvent(QPaintEvent* event) {
    TForm::paintEvent(event);
    painted_ = true;
    if (startWanted_) PostStart();
}

void TForm1::UserMessage(QEvent::Type message) {
    if (message != kStartMessage || started_) return;
    started_ = true;
    RunCatalogue();
}

void TForm1::RunCatalogue() {
    try {
        outcome_ = job_.RunCatalogue() ? TJobOutcome::joDone : TJobOutcome::joCancelled;
    } catch (...) {
        outcome_ = TJobOutcome::joFailed;
        throw;
    }
}

void TForm1::ShowFolder(const std::string& folder) {
    Label2->SetCaption(folder);
    UpdateWindow();
}

void TForm1::BuilderFileStart(int fileCount) { BlockGauge1->SetMaxValue(fileCount); }

void TForm1::BuilderFileDone(const std::string& fileName) {
    Label2->SetCaption(fileName);
    BlockGauge1->Advance(1);
    UpdateWindow();
}

void TForm1::UpdateWindow() {
    if (frameTimer_->isActive()) {
        changedInFrame_ = true;
        return;
    }
    ShowProgressNow();
    changedInFrame_ = false;
    frameTimer_->start(FrameIntervalMs());
}

void TForm1::FrameDone() {
    if (!changedInFrame_) {
        // Nothing waits: the controls repaint themselves as usual again.
        HoldProgress(false);
        return;
    }
    ShowProgressNow();
    changedInFrame_ = false;
    frameTimer_->start(FrameIntervalMs());
}

// Paints Label2 and the gauge now, the rest of the window only where it is
// waiting to be painted; until the frame ends, the two wait again.
void TForm1::ShowProgressNow() {
    HoldProgress(false);
    repaint(Label2->geometry().united(BlockGauge1->geometry()));
    HoldProgress(true);
}

void TForm1::HoldProgress(bool hold) {
    Label2->HoldDisplay(hold);
    BlockGauge1->setUpdatesEnabled(!hold);
}

int TForm1::FrameIntervalMs() const {
    const QScreen* shownOn = screen();
    const double rate = shownOn ? shownOn->refreshRate() : 60.0;
    return std::clamp(static_cast<int>(1000.0 / (rate > 0 ? rate : 60.0)), 4, 50);
}

void TForm1::btCancelClick(TComponent*) { job_.Cancel(); }

bool TForm1::CloseQuery() {
    btCancelClick(this);
    return true;
}

void TForm1::Hide() {
    // Every window of the program goes, so that nothing of it shows, not even
    // a taskbar entry, while the browser has the page; the window system
    // hears of it before the job blocks.
    if (TApplication* application = Application()) {
        for (TComponent* component : application->Components()) {
            if (auto* form = dynamic_cast<TForm*>(component)) form->TControl::Hide();
        }
    }
    TControl::Hide();
    QGuiApplication::sync();
}

void TForm1::ProcessMessages() {
    // A pause for messages costs a small page's reading time; one pause per
    // kMessagePauseMs of work answers Cancel, the close box and the frame's
    // timer just as soon as the eye can tell.
    const auto now = std::chrono::steady_clock::now();
    if (now < nextMessagePause_) return;
    nextMessagePause_ = now + std::chrono::milliseconds(kMessagePauseMs);
    if (TApplication* application = Application()) application->ProcessMessages();
}

}  // namespace quorvel
