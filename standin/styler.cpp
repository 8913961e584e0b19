// The dialog operations over the in-memory dialog, and the modal run that delivers user actions
// to the module's callback table.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cp1251.h"
#include "host_path.h"
#include "host_api.h"
#include "host_state.h"
#include "standin.h"

namespace standin {

namespace {

// The first item wins when names repeat. The result points into dialog.items and holds only while
// that vector is not resized or replaced.
ItemState* find_item(DialogState& dialog, std::string_view name) {
    for (ItemState& item : dialog.items)
        if (item.name == name) return &item;
    return nullptr;
}

const char* kind_word(ItemKind kind) {
    switch (kind) {
    case ItemKind::list: return "list";
    case ItemKind::choice: return "choice";
    case ItemKind::toggle: return "toggle";
    case ItemKind::real: return "real field";
    case ItemKind::text: return "text field";
    case ItemKind::button: return "button";
    case ItemKind::group: return "group";
    }
    return "item";
}

// The copy is registered with -1, the mark of a single text. Whoever receives it must return it
// through UF_STYLER_free_value; otherwise release_handed_out frees it and counts it.
char* handed_text(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    host().handed_out[copy] = -1;
    return copy;
}

char** handed_texts(const std::vector<std::string>& texts) {
    // The extra slot keeps the allocation non-empty for a list without entries and leaves a null
    // after the last text. Three entries give four slots and are registered as 3.
    char** array = static_cast<char**>(std::calloc(texts.size() + 1, sizeof(char*)));
    if (array == nullptr) return nullptr;
    for (std::size_t n = 0; n < texts.size(); ++n) {
        array[n] = static_cast<char*>(std::malloc(texts[n].size() + 1));
        if (array[n] != nullptr) std::memcpy(array[n], texts[n].c_str(), texts[n].size() + 1);
    }
    host().handed_out[array] = static_cast<int>(texts.size());
    return array;
}

// Must match how the value was registered: -1 frees one block, 0 or more frees that many texts and
// then the array that holds them. The texts go first because their addresses are read from the
// array.
void release(const void* pointer, int texts) {
    if (texts >= 0) {
        char** array = static_cast<char**>(const_cast<void*>(pointer));
        for (int n = 0; n < texts; ++n) std::free(array[n]);
    }
    std::free(const_cast<void*>(pointer));
}

// The value's pointer bits, whatever member was last stored: free looks it up, never follows it.
const void* value_pointer(const StylerItemValue& value) {
    const void* pointer = nullptr;
    std::memcpy(&pointer, &value.value, sizeof pointer);
    return pointer;
}

// The common gate of asking and setting: arguments, then the initialize bracket, then the dialog
// identifier, then the item. Item is usable only when the result is 0, and it points into the open
// dialog's live state, so a write through it is what the user sees next.
int check_call(int dialog_id, const StylerItemValue* value, ItemState*& item) {
    HostState& h = host();
    if (value == nullptr || value->item_name == nullptr) return STATUS_BAD_ARGUMENT;
    if (h.depth == 0) return STATUS_NOT_INITIALIZED;
    if (h.dialog == nullptr || h.dialog->id != dialog_id)
        return fail(STATUS_NO_DIALOG, "No open dialog has the identifier " + std::to_string(dialog_id));
    item = find_item(h.dialog->state, value->item_name);
    if (item == nullptr)
        return fail(STATUS_UNKNOWN_ITEM, std::string("The dialog has no item ") + value->item_name);
    return 0;
}

int bad_attribute(const ItemState& item, int attribute) {
    return fail(STATUS_BAD_ATTRIBUTE,
                "The " + std::string(kind_word(item.kind)) + " " + item.name + " has no attribute " + std::to_string(attribute));
}

int bad_value(const ItemState& item, const std::string& what) {
    return fail(STATUS_BAD_VALUE, "Invalid value for " + item.name + ": " + what);
}

// Compares the option's value, not its position: with options valued 10 and 20, 1 is not an
// option.
bool has_option(const ItemState& item, int value) {
    for (const auto& option : item.options)
        if (option.first == value) return true;
    return false;
}

// Runs the callback of the table row for the item and reason; returns what it returned, or 0 when
// the table has no such row.
int call_back(const char* item_id, int reason) {
    OpenDialog& d = *host().dialog;
    // Rows are tried in table order and the first match decides, even when its callback is null.
    // The scan ends at the count or at a STYLER_NULL_OBJECT row, whichever comes first; that row
    // is tested before strcmp can read its item_id. Needs an open dialog, as host().dialog is
    // dereferenced.
    for (int n = 0; n < d.callback_count; ++n) {
        const StylerCallbackRow& row = d.callbacks[n];
        if (row.item_id == STYLER_NULL_OBJECT) break;
        if (row.reason != reason || std::strcmp(row.item_id, item_id) != 0) continue;
        if (row.callback == nullptr) return 0;
        // Lives on the stack, so the callback may use it only until it returns.
        StylerCallbackData data{item_id, reason};
        return row.callback(d.id, d.client_data, &data);
    }
    return 0;
}

// Both flags must be on for a user action to reach the item. The module's own UF_STYLER_set_value
// does not test them, so it can fill an item that is insensitive or switched off.
bool usable(const ItemState& item) { return item.sensitive != 0 && item.switched != 0; }

std::string check_kind(const ItemState& item, std::initializer_list<ItemKind> kinds, const char* action) {
    for (ItemKind kind : kinds)
        if (item.kind == kind) return {};
    return std::string(action) + ": " + item.name + " is a " + kind_word(item.kind);
}

// Applies the action's change to the dialog. Returns the problem, or an empty text; sets the
// callback to run (item and reason), or leaves item_id null for none.
std::string take_action(DialogState& dialog, const Action& action, const char*& item_id, int& reason) {
    // A null item_id tells the caller to run no callback; this covers each problem and also a
    // plain "type".
    item_id = nullptr;
    if (action.kind == ActionKind::apply) {
        item_id = STYLER_DIALOG_INDEX;
        reason = STYLER_REASON_APPLY;
        return {};
    }
    if (action.kind == ActionKind::cancel) {
        item_id = STYLER_DIALOG_INDEX;
        reason = STYLER_REASON_CANCEL;
        return {};
    }
    // An answer to an open file box does not come through here, so a filebox action arriving at
    // the dialog itself is a script mistake.
    if (action.kind == ActionKind::filebox) return "filebox: no file box is open";

    ItemState* item = nullptr;
    if (action.kind == ActionKind::choose && action.item.empty()) {
        // Takes the first list whether or not it is available. If that one is insensitive, the
        // check below reports it; a second list is not tried.
        for (ItemState& it : dialog.items)
            if (it.kind == ItemKind::list && item == nullptr) item = &it;
        if (item == nullptr) return "list: the dialog has no list";
    } else {
        item = find_item(dialog, action.item);
        if (item == nullptr) return "unknown item '" + action.item + "'";
    }
    if (!usable(*item)) return item->name + " is not available now (insensitive or switched off)";
    std::string problem;
    switch (action.kind) {
    case ActionKind::choose:
        problem = check_kind(*item, {ItemKind::list}, "list");
        if (!problem.empty()) return problem;
        // Rows count from 0: with three entries, 0 to 2 are valid and 3 is refused with "(rows
        // 0..2)".
        if (action.number < 0 || action.number >= static_cast<int>(item->entries.size()))
            return "list " + item->name + " has no row " + std::to_string(action.number) +
                   (item->entries.empty() ? " (it is empty)" : " (rows 0.." + std::to_string(item->entries.size() - 1) + ")");
        item->integer = action.number;
        reason = STYLER_REASON_ACTIVATE;
        break;
    case ActionKind::set:
        problem = check_kind(*item, {ItemKind::toggle, ItemKind::choice}, "set");
        if (!problem.empty()) return problem;
        // The user's toggle value must be exactly 0 or 1, whereas UF_STYLER_set_value turns any
        // non-zero value into 1.
        if (item->kind == ItemKind::toggle && action.number != 0 && action.number != 1)
            return "set: the toggle " + item->name + " takes 0 or 1";
        if (item->kind == ItemKind::choice && !has_option(*item, action.number))
            return "set: " + std::to_string(action.number) + " is not an option of " + item->name;
        item->integer = action.number;
        reason = STYLER_REASON_VALUE_CHANGED;
        break;
    case ActionKind::type:
    case ActionKind::type_confirm:
        problem = check_kind(*item, {ItemKind::real, ItemKind::text}, action.kind == ActionKind::type ? "type" : "text");
        if (!problem.empty()) return problem;
        if (item->kind == ItemKind::real) {
            char* end = nullptr;
            double value = std::strtod(action.text.c_str(), &end);
            // The number must fill the whole text: "12x" stops at the x and is refused. The empty
            // text needs its own test because strtod then leaves end at the terminator, as it does
            // after a good number. The finiteness test refuses "nan", "inf" and overflows such as
            // "1e999".
            if (action.text.empty() || *end != '\0' || !std::isfinite(value))
                return "'" + cp1251::to_utf8(action.text) + "' is not a number for " + item->name;
            item->real = value;
        } else {
            item->text = action.text;
        }
        // Typing alone changes the field silently; "text" goes on to the activate callback with
        // the new value already stored, so the callback can ask for it.
        if (action.kind == ActionKind::type) return {};
        reason = STYLER_REASON_ACTIVATE;
        break;
    case ActionKind::confirm:
        problem = check_kind(*item, {ItemKind::real, ItemKind::text}, "confirm");
        if (!problem.empty()) return problem;
        reason = STYLER_REASON_ACTIVATE;
        break;
    case ActionKind::press:
        problem = check_kind(*item, {ItemKind::button}, "press");
        if (!problem.empty()) return problem;
        reason = STYLER_REASON_ACTIVATE;
        break;
    default: break;
    }
    // Points into the item's own name, so it is valid only as long as the dialog passed in lives
    // and its items stay in place.
    item_id = item->name.c_str();
    return {};
}

}  // namespace

// Runs the real delivery on a copy, so the check and the delivery follow the same rules and the
// caller's dialog is unchanged. The answer holds for the state passed in; a callback run later may
// change it.
std::string check_action(const DialogState& dialog, const Action& action) {
    DialogState trial = dialog;
    const char* item_id = nullptr;
    int reason = 0;
    return take_action(trial, action, item_id, reason);
}

bool next_action(const FileboxRequest* filebox, Action& action) {
    HostState& h = host();
    // The action that closed a file box comes before the source is asked again, and it is
    // delivered even when the source has ended meanwhile. A request made for a file box skips it,
    // because it is meant for the dialog.
    if (h.has_pending && filebox == nullptr) {
        action = std::move(h.pending);
        h.has_pending = false;
        return true;
    }
    // The view refers to the open dialog's state, so without a dialog there is nothing to show the
    // source. Once the flag is set, the source is not called again from here.
    if (h.source_ended || !h.options.source || h.dialog == nullptr) {
        h.source_ended = true;
        return false;
    }
    if (!h.options.source(SessionView{h.dialog->state, filebox}, action)) h.source_ended = true;
    return !h.source_ended;
}

int release_handed_out() {
    HostState& h = host();
    // Counts values, not texts: one label and one array of five entries that were not freed make
    // 2. Pointers the module still holds to them are invalid afterwards.
    int count = static_cast<int>(h.handed_out.size());
    for (const auto& [pointer, texts] : h.handed_out) release(pointer, texts);
    h.handed_out.clear();
    return count;
}

ActionSource actions_source(std::vector<Action> actions) {
    // The position and the list are shared because std::function may be copied: all copies
    // continue one sequence instead of each starting over. Reusing the same source for another
    // session therefore goes on where the last one stopped.
    auto next = std::make_shared<std::size_t>(0);
    auto list = std::make_shared<std::vector<Action>>(std::move(actions));
    return [next, list](const SessionView&, Action& action) {
        if (*next >= list->size()) return false;
        action = (*list)[(*next)++];
        return true;
    };
}

}  // namespace standin

using standin::host;

extern "C" {

int UF_STYLER_create_dialog(const char* dialog_file, const StylerCallbackRow* callbacks, int callback_count,
                            void* client_data, int* response) {
    standin::HostState& h = host();
    if (dialog_file == nullptr || callbacks == nullptr || callback_count < 1) return standin::STATUS_BAD_ARGUMENT;
    if (h.depth == 0) return standin::STATUS_NOT_INITIALIZED;
    h.record.dialog_files.emplace_back(dialog_file);
    if (h.dialog != nullptr) return standin::STATUS_DIALOG_OPEN;

    standin::OpenDialog dialog;
    std::string error;
    int status = standin::load_dialog_file(host_path::to_native(dialog_file), dialog.state, error);
    if (status != 0) return standin::fail(status, cp1251::from_utf8(error));
    dialog.id = h.next_dialog_id++;
    dialog.callbacks = callbacks;
    dialog.callback_count = callback_count;
    dialog.client_data = client_data;
    h.dialog = &dialog;
    ++h.record.dialogs_run;

    standin::call_back(STYLER_DIALOG_INDEX, STYLER_REASON_CONSTRUCTED);
    bool open = true;
    while (open) {
        standin::Action action;
        if (!standin::next_action(nullptr, action)) {
            // The user has gone: the dialog is cancelled once and closes whatever the callback says.
            standin::call_back(STYLER_DIALOG_INDEX, STYLER_REASON_CANCEL);
            break;
        }
        const char* item_id = nullptr;
        int reason = 0;
        std::string problem = standin::take_action(dialog.state, action, item_id, reason);
        if (!problem.empty()) {
            h.record.error = (action.origin.empty() ? std::string() : action.origin + ": ") + problem;
            break;
        }
        // Any callback that returns 1 closes the dialog, Cancel's among them.
        if (item_id != nullptr && standin::call_back(item_id, reason) == 1) open = false;
    }
    h.record.dialog = dialog.state;
    h.dialog = nullptr;
    h.has_pending = false;
    if (response != nullptr) *response = STYLER_REASON_CANCEL;
    return 0;
}

// Numbers are stored straight into the value; texts and text arrays are fresh copies that the
// caller must hand to UF_STYLER_free_value, one call per ask. Later changes to the item do not
// reach a copy already given out.
int UF_STYLER_ask_value(int dialog_id, StylerItemValue* value) {
    standin::ItemState* item = nullptr;
    int status = standin::check_call(dialog_id, value, item);
    if (status != 0) return status;
    using standin::ItemKind;
    switch (value->attribute) {
    case STYLER_ATTR_SENSITIVE: value->value.integer = item->sensitive; return 0;
    case STYLER_ATTR_SWITCH: value->value.integer = item->switched; return 0;
    case STYLER_ATTR_VALUE:
        switch (item->kind) {
        // For a list this is the selected row, or -1 for none. Setting the selection goes through
        // sub_index instead of value.integer.
        case ItemKind::list:
        case ItemKind::choice:
        case ItemKind::toggle: value->value.integer = item->integer; return 0;
        case ItemKind::real: value->value.real = item->real; return 0;
        case ItemKind::text: value->value.string = standin::handed_text(item->text); return 0;
        default: return standin::bad_attribute(*item, value->attribute);
        }
    case STYLER_ATTR_LABEL: value->value.string = standin::handed_text(item->label); return 0;
    case STYLER_ATTR_LIST_ITEMS:
        if (item->kind != ItemKind::list) return standin::bad_attribute(*item, value->attribute);
        // The count tells the module how many texts to read and is 0 for an empty list.
        value->count = static_cast<int>(item->entries.size());
        value->value.strings = standin::handed_texts(item->entries);
        return 0;
    default: return standin::bad_attribute(*item, value->attribute);
    }
}

// Changes the state without running any callback, so a callback may set its own item without being
// called again. The strings are copied into the item, and the caller keeps ownership of its
// buffers.
int UF_STYLER_set_value(int dialog_id, StylerItemValue* value) {
    standin::ItemState* item = nullptr;
    int status = standin::check_call(dialog_id, value, item);
    if (status != 0) return status;
    using standin::ItemKind;
    switch (value->attribute) {
    case STYLER_ATTR_SENSITIVE: item->sensitive = value->value.integer != 0 ? 1 : 0; return 0;
    case STYLER_ATTR_SWITCH: item->switched = value->value.integer != 0 ? 1 : 0; return 0;
    case STYLER_ATTR_VALUE:
        switch (item->kind) {
        case ItemKind::list:
            // -1 clears the selection; with three entries, the accepted range is -1 to 2.
            if (value->sub_index < -1 || value->sub_index >= static_cast<int>(item->entries.size()))
                return standin::bad_value(*item, "no entry " + std::to_string(value->sub_index) + " to select");
            item->integer = value->sub_index;
            return 0;
        case ItemKind::choice:
            if (!standin::has_option(*item, value->value.integer))
                return standin::bad_value(*item, std::to_string(value->value.integer) + " is not an option");
            item->integer = value->value.integer;
            return 0;
        case ItemKind::toggle: item->integer = value->value.integer != 0 ? 1 : 0; return 0;
        case ItemKind::real: item->real = value->value.real; return 0;
        case ItemKind::text:
            if (value->value.string == nullptr) return standin::STATUS_BAD_ARGUMENT;
            item->text = value->value.string;
            return 0;
        default: return standin::bad_attribute(*item, value->attribute);
        }
    case STYLER_ATTR_LABEL:
        if (value->value.string == nullptr) return standin::STATUS_BAD_ARGUMENT;
        item->label = value->value.string;
        return 0;
    case STYLER_ATTR_LIST_ITEMS:
        if (item->kind != ItemKind::list) return standin::bad_attribute(*item, value->attribute);
        // A count of 0 is a valid way to empty the list, and strings may then be null.
        if (value->count < 0 || (value->count > 0 && value->value.strings == nullptr)) return standin::STATUS_BAD_ARGUMENT;
        item->entries.clear();
        for (int n = 0; n < value->count; ++n) {
            if (value->value.strings[n] == nullptr) return standin::STATUS_BAD_ARGUMENT;
            item->entries.emplace_back(value->value.strings[n]);
        }
        // The old selection referred to the replaced entries, so the module must select a row
        // again after filling the list.
        item->integer = -1;
        return 0;
    default: return standin::bad_attribute(*item, value->attribute);
    }
}

int UF_STYLER_free_value(StylerItemValue* value) {
    if (value == nullptr) return standin::STATUS_BAD_ARGUMENT;
    std::map<const void*, int>& handed = host().handed_out;
    // Lookup by address means a pointer that was not handed out is never passed to free.
    auto found = handed.find(standin::value_pointer(*value));
    // A value the module stored itself (from its own buffer) was never handed out: left alone.
    if (found == handed.end()) return 0;
    standin::release(found->first, found->second);
    handed.erase(found);
    // Clearing the pointer makes a second call with the same value find nothing and return 0. The
    // map entry is gone too, so release_handed_out neither frees nor counts this value again.
    value->value.string = nullptr;
    value->count = 0;
    return 0;
}

}  // extern "C"
