#include "DeadKeys.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

class Composer {
public:
    ~Composer()
    {
        xkb_compose_state_unref(state_);
        xkb_compose_table_unref(table_);
        xkb_context_unref(context_);
    }

    // Loaded at the first dead key, never at start-up.
    xkb_compose_state* State()
    {
        if (!tried_) {
            tried_ = true;
            // Compose files only: no keymap, so no include paths and no XKB_DEFAULT_* names.
            context_ = xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES
                                                                      | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
            if (context_ != nullptr)
                table_ = xkb_compose_table_new_from_locale(context_, Utf8Variant().constData(), XKB_COMPOSE_COMPILE_NO_FLAGS);
            if (table_ != nullptr)
                state_ = xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS);
            if (state_ == nullptr)
                std::fprintf(stderr, "kerbolan: Keine Compose-Datei für %s; tote Tasten schreiben ihr Zeichen "
                                     "nicht zusammen.\n", Utf8Variant().constData());
        }
        return state_;
    }

    bool composing = false;
    QPointer<QWidget> field; // where the sequence began

private:
    // The character-type locale the program runs under, in UTF-8: "de_DE.ISO-8859-1" and
    // "de_DE@euro" become "de_DE.UTF-8".
    static QByteArray Utf8Variant()
    {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        QByteArray name = current != nullptr ? QByteArray(current, std::strcspn(current, ".@")) : QByteArray();
        if (name.isEmpty() || name == "POSIX")
            name = "C";
        return name + ".UTF-8";
    }

    bool tried_ = false;
    xkb_context* context_ = nullptr;
    xkb_compose_table* table_ = nullptr;
    xkb_compose_state* state_ = nullptr;
};

Composer& TheComposer()
{
    static Composer composer;
    return composer;
}

bool StartsSequence(xkb_keysym_t key)
{
    return (key >= XKB_KEY_dead_grave && key <= XKB_KEY_dead_longsolidusoverlay) || key == XKB_KEY_Multi_key;
}

} // namespace

bool ComposeDeadKey(QWidget& field, const QKeyEvent& event)
{
    const auto key = static_cast<xkb_keysym_t>(event.nativeVirtualKey());
    if (key == XKB_KEY_NoSymbol || !field.testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    Composer& composer = TheComposer();
    if (composer.composing && composer.field != &field)
        composer.composing = false; // the focus moved on: the sequence is given up
    if (!composer.composing && !StartsSequence(key))
        return false;
    xkb_compose_state* state = composer.State();
    if (state == nullptr)
        return false;
    if (!composer.composing)
        xkb_compose_state_reset(state);
    xkb_compose_state_feed(state, key);
    switch (xkb_compose_state_get_status(state)) {
    case XKB_COMPOSE_COMPOSING:
        composer.composing = true;
        composer.field = &field;
        return true;
    case XKB_COMPOSE_COMPOSED: {
        char text[64] = {};
        xkb_compose_state_get_utf8(state, text, sizeof text);
        xkb_compose_state_reset(state);
        composer.composing = false;
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(text));
        QCoreApplication::sendEvent(&field, &typed);
        return true;
    }
    case XKB_COMPOSE_CANCELLED:
        // As Qt's own composing: the key that does not fit the sequence is typed as it is.
        xkb_compose_state_reset(state);
        composer.composing = false;
        return false;
    case XKB_COMPOSE_NOTHING:
        break;
    }
    return composer.composing;
}
