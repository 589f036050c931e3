#pragma once

#include "ByteText.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <memory>

class ShutdownSignals;
class TForm;

// The application object: style and fonts of the classic look, the application title
// and icon, the error box, and the ordinary shutdown on SIGTERM, SIGHUP and SIGINT.
class TApplication : public QApplication {
public:
    using ErrorTextRule = std::function<ByteText(const ByteText& message)>;

    // Qt sees the program name alone: no option on the command line acts. argc and argv
    // stay the caller's, untouched.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    static TApplication* Instance();

    // The title names the tool towards the desktop (icon name, WM_CLASS) and titles
    // every error box; it never becomes a window's caption.
    const ByteText& Title() const { return title_; }
    void SetTitle(const ByteText& title);
    QString TitleText() const;

    // The icon of every window of the tool, from a compiled-in Windows bitmap.
    void SetIcon(const char* resourcePath);

    // How an error's message becomes the text of the error box.
    void SetErrorTextRule(ErrorTextRule rule) { errorTextRule_ = std::move(rule); }

    // Shows the main window for the first time: named towards the desktop by the title and
    // centred on the screen.
    void ShowMainForm(TForm& form);

    // Shows every error in the error box: an Exception or a standard exception with its
    // message, anything else thrown with a fixed text. Never throws.
    void HandleException(std::exception_ptr error) noexcept;
    void ShowException(const ByteText& message);

    // Runs the event loop until the main window closes; the tool always ends with 0.
    int Run();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ByteText title_;
    ErrorTextRule errorTextRule_;
    std::unique_ptr<ShutdownSignals> shutdownSignals_;
};
