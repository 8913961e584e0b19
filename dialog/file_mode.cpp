// Apply in file mode: the file named in FILESTR is converted into its annotated ".log" copy.
#include <cstdio>
#include <string>

#include "catalogue.h"
#include "convert.h"
#include "cp1251.h"
#include "dialog.h"
#include "fields.h"
#include "format.h"
#include "messages.h"

namespace {

// Pieces of the produced file as the listing window receives them.
constexpr int ECHO_PIECE_SIZE = 132;

// The produced file, under a header naming the machine and the direction.
void echo_to_listing(const std::string& output, const char* prefix, int direction) {
    std::FILE* file = open_host_path(output.c_str(), "r");
    if (file == nullptr) {
        show_box(u8"Невозможно открыть файл:\n %s \n на 'чтение' \n"_cp1251, output.c_str());
        return;
    }
    const char* rule = "\n-----------------------------------------------";
    UF_UI_open_listing_window();
    UF_UI_write_listing_window(rule);
    UF_UI_write_listing_window(format_text(u8"\nФайл: %s "_cp1251, output.c_str()).c_str());
    UF_UI_write_listing_window(format_text(u8"\nОборудование: %s "_cp1251, prefix).c_str());
    UF_UI_write_listing_window(direction != 0 ? u8"\nТип преобразования: (i,j,k)->(A,B,C) "_cp1251
                                              : u8"\nТип преобразования: (A,B,C)->(i,j,k) "_cp1251);
    UF_UI_write_listing_window((std::string(rule) + "\n").c_str());
    char piece[ECHO_PIECE_SIZE];
    while (std::fgets(piece, sizeof piece, file) != nullptr) UF_UI_write_listing_window(piece);
    std::fclose(file);
}

}  // namespace

int run_file_mode(int dialog_id, StylerItemValue& value, int row_index, const char* prefix, int listing,
                  int direction) {
    // Paths of any length are taken: both are held in texts of their own size.
    const char* text = ask_text(dialog_id, value, ITEM_FILESTR);
    const std::string input = text != nullptr ? text : "";
    UF_STYLER_free_value(&value);

    // A query that fails counts as a missing file.
    int missing = 1;
    report_host_error(UF_CFI_ask_file_exist(input.c_str(), &missing));
    if (missing != 0) {
        show_box(u8"Файл не существует->\n %s \n Расчет прерван...."_cp1251, input.c_str());
        return 0;
    }
    const std::string output = input + ".log";
    if (row_index >= MACHINE_COUNT) return 0;

    const int type = converter_type(machine_catalogue[row_index]);
    const int result = direction != 0 ? convert_clsf_file(type, TO_ANGLES, input.c_str(), output.c_str())
                                      : convert_nc_program(type, TO_VECTOR, input.c_str(), output.c_str());
    if (result < 0)
        show_box(u8"Ошибка работы с файлом.\n Код ошибки=%d \n Расчет прерван...."_cp1251, result);
    else
        show_box(u8"Файл  ->\n %s \n создан ... \n Число просмотренных строк =%d "_cp1251, output.c_str(), result);
    if (result < 0 || listing != 1) return 0;
    echo_to_listing(output, prefix, direction);
    return 0;
}
