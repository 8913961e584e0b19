#include "entry.h"

#include "callbacks.h"
#include "dialog_search.h"

void ufusr(char*, int* return_code, int) { run_module(callback_table, CALLBACK_COUNT, return_code); }

int ufusr_ask_unload(void) { return 1; }

void ufusr_cleanup(void) {}
