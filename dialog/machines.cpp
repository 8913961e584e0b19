// The dialog's catalogue: the built-in rows and those of the user's machines file, read once
// when the dialog is constructed. The file is only read.
#include <filesystem>
#include <string>
#include <system_error>

#include "cp1251.h"
#include "dialog.h"
#include "fields.h"
#include "host_path.h"
#include "machines_file.h"

namespace {

constexpr const char* MACHINES_FILE = "qiv_machines.toml";

}  // namespace

const Catalogue& session_catalogue(const void* client_data) {
    static const Catalogue built_in;
    return client_data != nullptr ? static_cast<const DialogSession*>(client_data)->catalogue : built_in;
}

void load_session_machines(DialogSession& session) {
    session.catalogue = Catalogue{};
    bool set = false;
    std::string path = host_variable("QIV_MACHINES", set);
    if (!set || path.empty()) {
        path = session.machines_folder + MACHINES_FILE;
        // The folder's file is optional; one named by QIV_MACHINES must be there.
        std::error_code error;
        if (!std::filesystem::is_regular_file(host_path::to_native(path), error)) return;
    }
    std::string text;
    if (!host_path::read_all(host_path::to_native(path), text)) {
        show_box("%s: %s", path.c_str(), u8"файл станков не читается"_cp1251);
        return;
    }
    std::string problem;
    if (!read_machines_file(text, cp1251::to_utf8(path), session.catalogue, problem))
        show_box("%s", cp1251::from_utf8(problem).c_str());
}
