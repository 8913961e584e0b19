#include "session.h"

#include <cstdlib>
#include <memory>

#include "cp1251.h"
#include "platform.h"

namespace {

// Serves both as the base of the module's file name and as the folder name under lib and share, so
// changing it moves all three lookups.
constexpr const char* MODULE_NAME = "qiv_kinematics";
constexpr const char* INSTALLATION_VARIABLE = "UGII_USER_DIR";

using EntryPoint = void (*)(char*, int*, int);
using AskUnload = int (*)(void);
using Cleanup = void (*)(void);

template <typename Function>
Function entry(void* module, const char* name) {
    // A missing symbol stays null through the cast, which is what run_module_session tests before
    // it calls anything.
    return reinterpret_cast<Function>(module_symbol(module, name));
}

// Display width of a UTF-8 text: the dialog's texts are all one column per code point.
int display_width(const std::string& utf8) {
    int width = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte Cyrillic
    // letter counts as one column.
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    return width;
}

std::string padded(const std::string& utf8, int width) {
    int have = display_width(utf8);
    // A text that is already too wide is returned whole rather than cut, so the columns after it
    // shift to the right.
    return have >= width ? utf8 : utf8 + std::string(static_cast<std::size_t>(width - have), ' ');
}

std::string item_value(const standin::ItemState& item) {
    using standin::ItemKind;
    char number[64];
    switch (item.kind) {
    case ItemKind::list:
        // The index is checked before entries is read with it: -1, or 3 in a list of three, gives
        // "nothing selected".
        if (item.integer < 0 || item.integer >= static_cast<int>(item.entries.size()))
            return "(nothing selected, " + std::to_string(item.entries.size()) + " entries)";
        return "[" + std::to_string(item.integer) + "] " + cp1251::to_utf8(item.entries[item.integer]) + "  (" +
               std::to_string(item.entries.size()) + " entries)";
    case ItemKind::choice: {
        std::string out = std::to_string(item.integer);
        // A value that matches no option is still shown, as the bare number.
        for (const auto& option : item.options)
            if (option.first == item.integer) out += " " + cp1251::to_utf8(option.second);
        return out;
    }
    case ItemKind::toggle: return item.integer != 0 ? "[x]" : "[ ]";
    case ItemKind::real:
        std::snprintf(number, sizeof number, "%.10g", item.real);
        return number;
    case ItemKind::text: return "\"" + cp1251::to_utf8(item.text) + "\"";
    case ItemKind::button: return "<button>";
    case ItemKind::group: return "<group>";
    }
    return {};
}

}  // namespace

Installation locate_installation() {
    const std::string own = own_folder();
    const std::string module_file = "/" + module_file_name(MODULE_NAME);
    // Found through qivk's own place, never through a path fixed at build time, so that an
    // installation still works after its folder has been moved.
    const auto exists = [](const std::string& path) {
        std::FILE* file = open_file(path, "rb");
        if (file != nullptr) std::fclose(file);
        return file != nullptr;
    };
    if (!exists(own + module_file)) {
        // With own "/opt/q/bin" the prefix is "/opt/q" and the module is looked for in
        // "/opt/q/lib/qiv_kinematics"; a folder without any separator, such as ".", gives "..".
        const std::size_t up = own.find_last_of("/\\");
        const std::string prefix = up == std::string::npos ? std::string("..") : own.substr(0, up);
        const std::string folder = prefix + "/lib/" + MODULE_NAME;
        if (exists(folder + module_file)) return {folder, prefix + "/share/" + MODULE_NAME};
    }
    // Also the answer when the module is in neither place, so the failure surfaces later, as the
    // loader's error for a path beside the program.
    return {own, own};
}

std::string default_module_path() {
    return locate_installation().module_folder + "/" + module_file_name(MODULE_NAME);
}

namespace {
std::string first_system_log_failure;
}  // namespace

const std::string& system_log_failure() { return first_system_log_failure; }

bool run_module_session(const std::string& module_path, const standin::SessionOptions& options,
                        standin::SessionRecord& record, std::string& error) {
    // Has to come before load_module, since the variable is meant for the module loaded next; a
    // value the user has set is kept.
    set_environment_default(INSTALLATION_VARIABLE, locate_installation().data_folder);
    void* module = load_module(module_path, error);
    if (module == nullptr) return false;
    auto ufusr = entry<EntryPoint>(module, "ufusr");
    auto ask_unload = entry<AskUnload>(module, "ufusr_ask_unload");
    auto cleanup = entry<Cleanup>(module, "ufusr_cleanup");
    // All three are required before the session starts, because cleanup has to be possible once
    // ufusr has run. On this path, as after a failed load, record is left as the caller passed it.
    if (ufusr == nullptr || ask_unload == nullptr || cleanup == nullptr) {
        error = "the module " + module_path + " lacks the entry points ufusr, ufusr_ask_unload and ufusr_cleanup";
        unload_module(module);
        return false;
    }
    char parameter[] = "";
    record = standin::run_session(options, [&] {
        int return_code = 0;
        ufusr(parameter, &return_code, 0);
    });
    // Later sessions never replace the first failure, so a process that runs several reports the
    // one that came first.
    if (first_system_log_failure.empty()) first_system_log_failure = record.syslog_failure;
    // Whatever unload policy the module asks for, this process is done with it.
    ask_unload();
    // Must run before unload_module: the entry points lie in the module's code and cannot be
    // called once it is gone.
    cleanup();
    unload_module(module);
    return true;
}

std::string session_failure(const standin::SessionRecord& record) {
    std::string why = "the module did not open its dialog";
    for (const standin::MessageBoxRecord& box : record.boxes) {
        // Line ends become spaces first and trailing spaces go afterwards, so a box "No data\n"
        // adds ": No data" and a box of nothing but line ends adds nothing. Several boxes are
        // appended in the order they were shown.
        std::string text = cp1251::to_utf8(box.text());
        for (char& ch : text)
            if (ch == '\n') ch = ' ';
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (!text.empty()) why += ": " + text;
    }
    return why;
}

bool run_actions(const std::vector<standin::Action>& actions, std::FILE* out, standin::SessionRecord& record,
                 std::string& error) {
    standin::SessionOptions options;
    options.source = standin::actions_source(actions);
    // The callback and the closing show_line_end share this one object, so a line left open by the
    // last event is known here after the run.
    auto show = std::make_shared<ShowState>();
    if (out != nullptr) {
        show->out = out;
        options.on_event = [show](const standin::Event& event) { show_event(*show, event); };
    }
    bool ran = run_module_session(default_module_path(), options, record, error);
    if (out != nullptr) show_line_end(*show);
    return ran;
}

void show_line_end(ShowState& show) {
    if (show.mid_line) std::fputc('\n', show.out);
    // Clearing the flag makes a second call harmless: only one line end is written.
    show.mid_line = false;
}

void show_event(ShowState& show, const standin::Event& event) {
    std::FILE* out = show.out;
    using standin::EventKind;
    if (event.kind == EventKind::listing_write) {
        std::string text = cp1251::to_utf8(event.text);
        std::fputs(text.c_str(), out);
        // An empty write leaves the flag alone: after "abc" and then "" the output still ends
        // inside a line.
        if (!text.empty()) show.mid_line = text.back() != '\n';
    } else if (event.kind == EventKind::message_box && event.box != nullptr) {
        show_line_end(show);
        const standin::MessageBoxRecord& box = *event.box;
        std::fprintf(out, "+-- %s\n", box.message_dialog ? cp1251::to_utf8(box.title).c_str() : "message");
        for (const std::string& line : box.lines) {
            // A box text may hold line ends of its own; each piece gets the frame.
            std::string text = cp1251::to_utf8(line);
            std::size_t start = 0;
            // "a\n\nb" prints the pieces "a", "" and "b", each framed; "a\n" prints only "a",
            // because nothing remains behind its last line end, and an empty text prints no line
            // at all.
            for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                std::fprintf(out, "| %s\n", text.substr(start, end - start).c_str());
            if (start < text.size()) std::fprintf(out, "| %s\n", text.substr(start).c_str());
        }
        std::string buttons;
        for (const std::string& label : box.buttons) buttons += " [" + cp1251::to_utf8(label) + "]";
        std::fprintf(out, "+--%s\n", buttons.c_str());
    }
    // Flushed after every event, so that output appears as it happens even when the stream is
    // buffered.
    std::fflush(out);
}

void print_dialog(std::FILE* out, const standin::DialogState& dialog, bool with_entries) {
    if (!dialog.title.empty()) std::fprintf(out, "== %s ==\n", cp1251::to_utf8(dialog.title).c_str());
    for (const standin::ItemState& item : dialog.items) {
        // Switched off takes precedence: an item that is also insensitive shows only the first
        // note.
        std::string state = item.switched == 0 ? "  (switched off)" : item.sensitive == 0 ? "  (insensitive)" : "";
        std::fprintf(out, "  %s %s %s%s\n", padded(item.name, 12).c_str(), padded(cp1251::to_utf8(item.label), 28).c_str(),
                     item_value(item).c_str(), state.c_str());
        // Entries are numbered from 0, matching the index item_value shows in brackets.
        if (with_entries && item.kind == standin::ItemKind::list)
            for (std::size_t n = 0; n < item.entries.size(); ++n)
                std::fprintf(out, "      %2zu  %s\n", n, cp1251::to_utf8(item.entries[n]).c_str());
        // Options carry their own numbers, which need not follow their position; these are the
        // values item.integer is compared with.
        if (with_entries && item.kind == standin::ItemKind::choice)
            for (const auto& option : item.options)
                std::fprintf(out, "      %2d  %s\n", option.first, cp1251::to_utf8(option.second).c_str());
    }
}
