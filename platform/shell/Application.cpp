#include "Application.h"

#include "AnsiCodePage.h"
#include "ClassicStyle.h"
#include "ControlProperties.h"
#include "Events.h"
#include "Exception.h"
#include "Form.h"
#include "MessageBox.h"
#include "Placement.h"
#include "QtCommandLine.h"
#include "QtTranslation.h"
#include "Resources.h"
#include "ShutdownSignals.h"
#include "X11Window.h"

#include <QIcon>
#include <QPixmap>
#include <QSessionManager>
#include <QStyle>
#include <QWidget>

namespace {

// The font of message boxes and of every control that names none of its own.
QFont MessageFont()
{
    return MakeFont({.height = -12}, QFont());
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
    : QApplication(QtArgumentCount(argc, argv), QtArgumentValues()),
      shutdownSignals_(std::make_unique<ShutdownSignals>())
{
    // Before any widget exists, so that no text of Qt's is made in English first.
    InstallQtGermanTranslation(*this);
    // The classic look, the same on every desktop theme and on the test platform.
    setStyle(NewClassicStyle());
    setPalette(ClassicPalette(*style()));
    setFont(MessageFont());
    // A steady text cursor: a blinking one is a timer that wakes the tool twice a second
    // while it waits for input.
    setCursorFlashTime(0);
    SetErrorSink([this](std::exception_ptr error) { HandleException(error); });

    // A log-off is always granted: there is nothing to save and nothing to ask.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
}

TApplication::~TApplication()
{
    SetErrorSink({});
}

TApplication* TApplication::Instance()
{
    return static_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::SetTitle(const ByteText& title)
{
    title_ = title;
    // Qt takes the class part of WM_CLASS from the application name, and where that is
    // empty, from the program name; so both carry the title, an empty one included.
    RenameQtProgram(TitleText());
    setApplicationName(TitleText());
}

void TApplication::SetIcon(const char* resourcePath)
{
    // The icon's corner colour is its background, as for the glyphs: a taskbar shows its own
    // colour there.
    const QImage icon = ReadBitmapResource(resourcePath);
    if (!icon.isNull())
        setWindowIcon(QIcon(WithCornerColourTransparent(icon)));
}

QString TApplication::TitleText() const
{
    return AnsiToQString(title_);
}

void TApplication::ShowMainForm(TForm& form)
{
    // The desktop names the tool by its application title, never by the caption.
    form.setWindowIconText(TitleText());
    CentreWhenFirstShown(form);
    WriteClassInLatin1(form);
    ShowWithoutSizeSteps(form, [&form] { form.Show(); });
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
    TMessageBox box(QMessageBox::Critical, TitleText(), AnsiToQString(text), activeWindow(),
                    {{QStringLiteral("OK"), QMessageBox::AcceptRole}});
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
