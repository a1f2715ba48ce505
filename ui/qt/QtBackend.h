#pragma once
// Puts the window layer on screen with Qt Widgets: every screen becomes a top-level window,
// every control a widget that mirrors its state object both ways (what is typed reaches the
// object; what the program sets reaches the widget). Timers are precise QTimers, messages real
// modal boxes. Handlers run through TApplication::Dispatch, so no exception ever reaches Qt's
// event dispatch.
#include <QImage>
#include <QMargins>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ui/vcl/Vcl.h"

class QTimer;
class QWidget;

namespace vcl {

// The backend keeps the screens' windows (built when first needed, so start-up builds the title
// screen alone), the timers (precise QTimers that run from creation and follow every change of
// their TTimer) and the modal messages. The controls' widgets are their peers' (ControlPeers.h).
class QtBackend : public TBackend {
  public:
    // pictures: the decoded picture of a TImage's Picture name; a null image leaves the box empty.
    using PictureSource = std::function<QImage(const std::string& name)>;

    explicit QtBackend(PictureSource pictures);
    ~QtBackend() override;

    void FormCreated(TForm& form) override;
    void Run() override;
    void Quit() override;
    void ShowMessage(const std::string& title, const std::string& text, bool error) override;
    void Prepare(TForm& form) override { WindowOf(form); }

    // What stands for a screen, a control or a timer (tests look at them); a screen's window
    // and widgets are built if they are not yet.
    QWidget* WindowOf(const TForm& form) const;
    QWidget* WidgetOf(const TControl& control) const;
    QTimer* TimerOf(const TTimer& timer) const;

    // Makes "Tahoma" available: the system's, else fonts-wine's, else Qt falls back to the
    // nearest sans font.
    static void EnsureTahoma();

  private:
    class FormPeer;
    class TimerPeer;

    FormPeer* PeerOf(const TForm& form) const;

    PictureSource pictures_;
    // In the order of creation; the first is the main window, which owns the others' windows.
    std::vector<std::unique_ptr<FormPeer>> forms_;
    // The frame the window system last put round a screen's window (none known yet: empty).
    QMargins knownFrame_;
};

QString ToQt(const std::string& utf8);
std::string FromQt(const QString& text);

}  // namespace vcl
