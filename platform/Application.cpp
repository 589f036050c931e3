#include "Application.h"

#include "Accessibility.h"
#include "AnsiCodePage.h"
#include "Exception.h"
#include "MessageBox.h"
#include "Resources.h"
#include "ShutdownSignals.h"

#include <QIcon>
#include <QPixmap>
#include <QSessionManager>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <unistd.h>

#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// What Qt is handed as its command line: the program name alone. Qt keeps the count and
// the list for its whole life and takes WM_CLASS and the caption of an untitled window
// from that name, so the name is the application title once the title is known.
struct QtCommandLine {
    int count = 1;
    std::string name;
    char* values[2] = {nullptr, nullptr};
};

QtCommandLine& QtArguments()
{
    static QtCommandLine commandLine;
    return commandLine;
}

int& ProgramNameAlone(int argc, char** argv)
{
    QtCommandLine& commandLine = QtArguments();
    commandLine.name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    commandLine.values[0] = commandLine.name.data();
    commandLine.count = 1;
    return commandLine.count;
}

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
    : QApplication(ProgramNameAlone(argc, argv), QtArguments().values), shutdownSignals_(std::make_unique<ShutdownSignals>())
{
#ifdef __GLIBC__
    // Blocks from 128 KiB up come straight from the system and go straight back when freed.
    // By default glibc raises that bound after the first such block is freed, and from then on
    // keeps the layouts of a long pasted text (tens of MiB) after the text has gone.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // The classic look, the same on every desktop theme and on the test platform.
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    setPalette(style()->standardPalette());
    setFont(MessageFont());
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
    // Qt takes the class part of WM_CLASS from the application name, and where that is
    // empty, from the program name; so both carry the title, an empty one included.
    QtCommandLine& commandLine = QtArguments();
    commandLine.name = TitleText().toStdString();
    commandLine.values[0] = commandLine.name.data();
    setApplicationName(TitleText());
}

void TApplication::SetIcon(const char* resourcePath)
{
    const QImage icon = ReadBitmapResource(resourcePath);
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

QString TApplication::TitleText() const
{
    return AnsiToQString(title_);
}

ByteText TApplication::ProgramFilePath()
{
    // Qt's own applicationFilePath gives an empty text for a name that is not UTF-8.
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return FileNameText(std::string(buffer.data(), static_cast<std::size_t>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

ByteText TApplication::FileNameText(const std::string& bytes)
{
    // Every byte sequence that is not UTF-8 becomes U+FFFD, which the code page has not.
    return QStringToAnsi(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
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
