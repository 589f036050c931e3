#include "Application.h"

#include "Accessibility.h"
#include "AnsiCodePage.h"
#include "Exception.h"
#include "MessageBox.h"
#include "ShutdownSignals.h"

#include <QIcon>
#include <QSessionManager>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The font of message boxes and of every control that names none of its own.
QFont MessageFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.0);
    return font;
}

// What the box shows for an error that is no exception of ours nor of the standard
// library, and so carries no message.
constexpr char kUnknownError[] = "Ein unbekannter Fehler ist aufgetreten.";

// An error's own message, or the fixed text for one without.
ByteText MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        return exception.Message();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return kUnknownError;
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), shutdownSignals_(std::make_unique<ShutdownSignals>())
{
    // The classic look, the same on every desktop theme and on the test platform.
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    setPalette(style()->standardPalette());
    setFont(MessageFont());
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.bmp")));
    // A steady text cursor: a blinking one is a timer that wakes the tool twice a second
    // while it waits for input.
    setCursorFlashTime(0);
    QAccessible::installFactory(AccessibleInterfaceOf);

    // A log-off is always granted: there is nothing to save and nothing to ask.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
}

TApplication::~TApplication() = default;

TApplication* TApplication::Instance()
{
    return static_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::SetTitle(const ByteText& title)
{
    title_ = title;
    // Qt takes the class part of WM_CLASS from the application name.
    setApplicationName(TitleText());
}

QString TApplication::TitleText() const
{
    return AnsiToQString(title_);
}

ByteText TApplication::ProgramFilePath()
{
    return QStringToAnsi(applicationFilePath());
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    try {
        ShowException(MessageOf(error));
    } catch (...) {
        // Showing the error failed too; the event loop still goes on.
    }
}

void TApplication::ShowException(const ByteText& message)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const ByteText text = errorTextRule_ ? errorTextRule_(message) : message;
    TMessageBox box(QMessageBox::Critical, TitleText(), AnsiToQString(text), activeWindow());
    box.Run();
}

int TApplication::Run()
{
    exec();
    return 0;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
