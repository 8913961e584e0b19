// The module's entry points, the only symbols it exports.
#ifndef QIV_HOST_ENTRY_H
#define QIV_HOST_ENTRY_H

#if defined(_WIN32)
#  define QIV_MODULE_FN __declspec(dllexport)
#else
#  define QIV_MODULE_FN __attribute__((visibility("default")))
#endif

extern "C" {
// The host's way in: runs the dialog to its end. The parameter text and length are not used;
// *return_code is always 0.
QIV_MODULE_FN void ufusr(char* parameter, int* return_code, int parameter_length);
// 1: the host may unload the module as soon as ufusr has returned.
QIV_MODULE_FN int ufusr_ask_unload(void);
QIV_MODULE_FN void ufusr_cleanup(void);
}

#endif
