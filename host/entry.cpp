#include "entry.h"

#include <string>

#include "callbacks.h"
#include "dialog.h"
#include "cp1251.h"
#include "format.h"
#include "host_api.h"
#include "messages.h"

namespace {

constexpr const char* DIALOG_FILE = "qiv_kinematics.dlg";

// Searched in this order; the first folder whose dialog the host accepts wins.
constexpr const char* directory_variables[] = {
    "UGII_USER_DIR", "UGII_SITE_DIR", "UGII_VENDOR_DIR", "USER_UFUN", "UGII_INITIAL_UFUN_DIR", "UGII_TMP_DIR", "HOME",
};

// Appended to the variable's value as it is, so a value ending in a backslash gives two in a row.
constexpr const char* candidate_folders[] = {"\\application\\", "\\"};

}  // namespace

int load_dialog() {
    int status = -1;
    int response = 0;
    for (const char* variable : directory_variables) {
        char* value = nullptr;
        UF_translate_variable(variable, &value);
        if (value == nullptr) {
            UF_print_syslog(format_text(u8"Переменная %s - не установлена \n "_cp1251, variable).c_str(), 0);
            continue;
        }
        for (const char* folder : candidate_folders) {
            // Built without a length limit: a value too long for the host's usual 256-byte path
            // is still tried as it is.
            std::string path = std::string(value) + folder + DIALOG_FILE;
            UF_print_syslog(path.c_str(), 0);
            // The dialog's own state lives as long as the dialog runs; its machines file is
            // looked for next to the dialog file.
            DialogSession session;
            session.machines_folder = std::string(value) + folder;
            status = UF_STYLER_create_dialog(path.c_str(), callback_table, CALLBACK_COUNT, &session, &response);
            if (status == 0) return 0;
            report_host_error(status);
        }
    }
    if (status < 0) uc1601(format_text("Don't load %s  \n ", DIALOG_FILE).c_str(), 1);
    return status;
}

void ufusr(char*, int* return_code, int) {
    int status = UF_initialize();
    if (status == 0) {
        UF_print_syslog("ufusr>start (kinematics)", 0);
        load_dialog();
        UF_print_syslog("ufusr->end (kinematics)", 0);
        status = UF_terminate();
    }
    report_host_error(status);
    if (return_code != nullptr) *return_code = 0;
}

int ufusr_ask_unload(void) { return 1; }

void ufusr_cleanup(void) {}
