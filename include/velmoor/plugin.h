/*
 * The plug-in ABI of the Velmoor home-library manager, for host authors.
 *
 * A plug-in is a shared library with three exports of C linkage:
 *
 *   void    GetName(unsigned char *result, uint8_t index);
 *   uint8_t GetType(void);
 *   Execute(...)           -- its arguments depend on the kind (see below)
 *
 * GetType answers VELMOOR_TYPE_TOOL (0) for a tool plug-in and
 * VELMOOR_TYPE_IMPORT (100) for a metadata import plug-in.
 *
 * Strings
 *   A length-prefixed string is a byte buffer: byte 0 holds the length, the
 *   characters follow, no terminator. GetName's buffer holds 256 bytes; an
 *   index the plug-in does not know leaves the buffer untouched.
 *
 *   8-bit text is in the system code page: on Windows the ANSI code page,
 *   elsewhere the iconv code page named by VELMOOR_CODEPAGE (default CP1251).
 *
 *   ResultText (char **) is, on entry, NULL or a string that a plug-in handed
 *   out earlier. The plug-in releases the old string and stores a
 *   NUL-terminated string allocated from the shared heap, or NULL for the
 *   empty string. The host releases it with velmoor_shared_free semantics:
 *   free() on POSIX, HeapFree(GetProcessHeap()) on Windows.
 *
 *   FileName is a NUL-terminated path in the bytes the file system takes;
 *   NULL means the empty name.
 *
 * Message boxes
 *   An import plug-in that is asked to show its errors looks up, at run time,
 *   a function named VELMOOR_HOST_MESSAGE_BOX_SYMBOL among the symbols of the
 *   process (the host executable exports it; link it with -rdynamic). When the
 *   host offers none, the text goes to standard error (on Windows: MessageBoxA).
 *
 * Threads
 *   The host calls every export from its main (user-interface) thread.
 */
#ifndef VELMOOR_PLUGIN_H
#define VELMOOR_PLUGIN_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define VELMOOR_CALL __stdcall
#else
#define VELMOOR_CALL
#endif

#if defined(_WIN32)
#define VELMOOR_EXPORT_ATTR __declspec(dllexport)
#else
#define VELMOOR_EXPORT_ATTR __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define VELMOOR_EXTERN_C extern "C"
#else
#define VELMOOR_EXTERN_C
#endif

/* Put in front of every export definition: VELMOOR_EXPORT(void) GetName(...) */
#define VELMOOR_EXPORT(ret) VELMOOR_EXTERN_C VELMOOR_EXPORT_ATTR ret VELMOOR_CALL

enum {
    VELMOOR_TYPE_TOOL = 0,
    VELMOOR_TYPE_IMPORT = 100,
    VELMOOR_NAME_BUFFER_SIZE = 256
};

/* Outcome codes of an import plug-in's Execute. */
enum {
    VELMOOR_IMPORT_OK = 0,
    VELMOOR_IMPORT_CANNOT_OPEN = -1,
    VELMOOR_IMPORT_WRONG_FORMAT = -2
};

typedef void(VELMOOR_CALL *VelmoorGetNameFn)(unsigned char *result, uint8_t index);
typedef uint8_t(VELMOOR_CALL *VelmoorGetTypeFn)(void);

/* Execute of an import plug-in (GetType() == VELMOOR_TYPE_IMPORT). */
typedef void(VELMOOR_CALL *VelmoorImportExecuteFn)(char **ResultText, const char *FileName,
                                                   int32_t *Status, unsigned char *ErrorText,
                                                   int32_t ErrorTextMax, uint8_t *OutFlag,
                                                   uint32_t Reserved, uint8_t ShowErrors);

/* Execute of a tool plug-in (GetType() == VELMOOR_TYPE_TOOL): shows the
 * plug-in's window modally and returns when it is closed. */
typedef void(VELMOOR_CALL *VelmoorToolExecuteFn)(uint32_t Reserved);

/* The message-box function a host may export under this name: text and caption
 * are NUL-terminated 8-bit strings in the system code page. */
#define VELMOOR_HOST_MESSAGE_BOX_SYMBOL "VelmoorHostMessageBox"
typedef void(VELMOOR_CALL *VelmoorHostMessageBoxFn)(const char *text, const char *caption);

#endif
