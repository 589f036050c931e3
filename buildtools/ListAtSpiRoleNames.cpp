// Build tool: writes, for each role name Qt's AT-SPI bridge gives an object, the German that
// this system's AT-SPI gives the role the bridge reports, as C++ table entries
// {"Qt's name", "German"}, one per line. A role AT-SPI has no German for is left out.
// Run with LANGUAGE=de and a UTF-8 locale: the German comes from at-spi2-core's catalogue.
//
//   kerbolan_list_atspi_role_names <out.inc>

#include <atspi/atspi.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <libintl.h>

namespace {

struct TQtRole {
    const char* qtName;  // the source text Qt's bridge translates (Qt 6.4 to 6.11)
    AtspiRole role;      // the role the bridge reports it as
};

const TQtRole kQtRoles[] = {
    {"alert message", ATSPI_ROLE_ALERT}, {"animation", ATSPI_ROLE_ANIMATION},
    {"application", ATSPI_ROLE_APPLICATION}, {"assistant", ATSPI_ROLE_DIALOG},
    {"button menu", ATSPI_ROLE_PUSH_BUTTON}, {"button with drop down", ATSPI_ROLE_PUSH_BUTTON},
    {"button with drop down grid", ATSPI_ROLE_PUSH_BUTTON}, {"canvas", ATSPI_ROLE_CANVAS},
    {"cell", ATSPI_ROLE_TABLE_CELL}, {"chart", ATSPI_ROLE_CHART}, {"check box", ATSPI_ROLE_CHECK_BOX},
    {"clock", ATSPI_ROLE_UNKNOWN}, {"color chooser", ATSPI_ROLE_COLOR_CHOOSER}, {"column", ATSPI_ROLE_TABLE_CELL},
    {"column header", ATSPI_ROLE_TABLE_COLUMN_HEADER}, {"combo box", ATSPI_ROLE_COMBO_BOX},
    {"complementary content", ATSPI_ROLE_SECTION}, {"cursor", ATSPI_ROLE_UNKNOWN},
    {"desktop", ATSPI_ROLE_DESKTOP_FRAME}, {"dial", ATSPI_ROLE_DIAL}, {"dialog", ATSPI_ROLE_DIALOG},
    {"document", ATSPI_ROLE_DOCUMENT_FRAME}, {"equation", ATSPI_ROLE_TEXT}, {"filler", ATSPI_ROLE_FILLER},
    {"footer", ATSPI_ROLE_FOOTER}, {"form", ATSPI_ROLE_FORM}, {"frame", ATSPI_ROLE_FRAME},
    {"graphic", ATSPI_ROLE_IMAGE}, {"grip", ATSPI_ROLE_UNKNOWN}, {"heading", ATSPI_ROLE_HEADING},
    {"help balloon", ATSPI_ROLE_DIALOG}, {"hotkey field", ATSPI_ROLE_TEXT}, {"indicator", ATSPI_ROLE_UNKNOWN},
    {"invalid role", ATSPI_ROLE_INVALID}, {"label", ATSPI_ROLE_LABEL}, {"layered pane", ATSPI_ROLE_LAYERED_PANE},
    {"link", ATSPI_ROLE_LINK}, {"list", ATSPI_ROLE_LIST}, {"list item", ATSPI_ROLE_LIST_ITEM},
    {"menu bar", ATSPI_ROLE_MENU_BAR}, {"menu item", ATSPI_ROLE_MENU_ITEM}, {"note", ATSPI_ROLE_COMMENT},
    {"notification", ATSPI_ROLE_NOTIFICATION}, {"page tab", ATSPI_ROLE_PAGE_TAB},
    {"page tab list", ATSPI_ROLE_PAGE_TAB_LIST}, {"panel", ATSPI_ROLE_PANEL}, {"paragraph", ATSPI_ROLE_PARAGRAPH},
    {"popup menu", ATSPI_ROLE_POPUP_MENU}, {"progress bar", ATSPI_ROLE_PROGRESS_BAR},
    {"property page", ATSPI_ROLE_PAGE_TAB}, {"push button", ATSPI_ROLE_PUSH_BUTTON},
    {"radio button", ATSPI_ROLE_RADIO_BUTTON}, {"row", ATSPI_ROLE_TABLE_ROW},
    {"row header", ATSPI_ROLE_TABLE_ROW_HEADER}, {"scroll bar", ATSPI_ROLE_SCROLL_BAR},
    {"section", ATSPI_ROLE_SECTION}, {"separator", ATSPI_ROLE_SEPARATOR}, {"slider", ATSPI_ROLE_SLIDER},
    {"sound", ATSPI_ROLE_UNKNOWN}, {"space", ATSPI_ROLE_FILLER}, {"spin box", ATSPI_ROLE_SPIN_BUTTON},
    {"splitter", ATSPI_ROLE_SPLIT_PANE}, {"status bar", ATSPI_ROLE_STATUS_BAR}, {"table", ATSPI_ROLE_TABLE},
    {"terminal", ATSPI_ROLE_TERMINAL}, {"text", ATSPI_ROLE_TEXT}, {"text caret", ATSPI_ROLE_UNKNOWN},
    {"title bar", ATSPI_ROLE_TEXT}, {"tool bar", ATSPI_ROLE_TOOL_BAR}, {"tool tip", ATSPI_ROLE_TOOL_TIP},
    {"tree", ATSPI_ROLE_TREE}, {"tree item", ATSPI_ROLE_TABLE_CELL}, {"unknown", ATSPI_ROLE_UNKNOWN},
    {"web document", ATSPI_ROLE_DOCUMENT_WEB}
};

// A C++ string literal's contents: the catalogue's text with quotes and backslashes escaped.
void WriteEscaped(std::FILE* out, const char* text)
{
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '"' || *c == '\\')
            std::fputc('\\', out);
        std::fputc(*c, out);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: kerbolan_list_atspi_role_names <out.inc>\n", stderr);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    bind_textdomain_codeset("at-spi2-core", "UTF-8");
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "kerbolan_list_atspi_role_names: cannot write %s\n", argv[1]);
        return 1;
    }
    int translated = 0;
    for (const TQtRole& entry : kQtRoles) {
        gchar* name = atspi_role_get_name(entry.role);
        const char* german = name != nullptr ? dgettext("at-spi2-core", name) : nullptr;
        if (german != nullptr && std::strcmp(german, name) != 0) {
            std::fprintf(out, "{\"%s\", \"", entry.qtName);
            WriteEscaped(out, german);
            std::fputs("\"},\n", out);
            ++translated;
        }
        g_free(name);
    }
    if (std::fclose(out) != 0)
        return 1;
    if (translated == 0)
        std::fputs("kerbolan_list_atspi_role_names: no German role names (is at-spi2-common installed?); "
                   "Qt's own stay\n", stderr);
    return 0;
}
