/*
 * Measures and formats printf-style text into strings of the right size, then hands it to the
 * host's outlets. report_message formats first and then picks one outlet, while report_host_error
 * takes its text from the host in a fixed buffer.
 */
#include "messages.h"

#include <cstdio>

#include "format.h"
#include "host_api.h"

std::string vformat_text(const char* format, std::va_list args) {
    std::va_list again;
    // The measuring pass uses up args, so the writing pass needs a copy taken beforehand.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    // A formatting error (negative) leaves the text empty; "%d" with 125 measures 3, and 4 bytes
    // are then written.
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The string's terminator slot makes room for vsnprintf's NUL.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string format_text(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);
    return text;
}

void report_message(int listing, int box, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);

    if (listing == 1) {
        // Stays 0 if the query writes nothing, so the window is then opened.
        unsigned char open = 0;
        UF_UI_is_listing_window_open(&open);
        if (open == 0) UF_UI_open_listing_window();
        UF_UI_write_listing_window("\n");
        UF_UI_write_listing_window(text.c_str());
        return;
    }
    if (box != 0) uc1601(text.c_str(), 1);
}

void report_host_error(int status) {
    if (status == 0) return;
    char message[HOST_FAIL_MESSAGE_SIZE] = "";
    UF_get_fail_message(status, message);
    // The host promises a text that fits; a missing terminator must still not run past the buffer.
    message[HOST_FAIL_MESSAGE_SIZE - 1] = '\0';
    UF_UI_set_status(message);
    std::fprintf(stderr, "%s\n", message);
}
