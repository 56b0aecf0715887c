/*
 * plugin-host.exe: the Windows test host of the import plug-ins. It loads a
 * plug-in with LoadLibrary and drives its exports the way the home-library
 * manager does, with the same `info` and `import` commands as the reference
 * host of the other platforms and the same output, so that the two can be
 * compared line for line. On top of that it checks what only a Windows host
 * can: ResultText is a block of the process heap and goes back with
 * HeapFree(GetProcessHeap()), the heap is sound afterwards, and OutFlag ends
 * at 0.
 *
 * Message boxes: the plug-ins look up VelmoorHostMessageBox in the main
 * executable before they fall back to MessageBoxA; this host exports it and
 * prints the box as a line "caption: text" instead of showing it.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <velmoor/plugin.h>

/* Exit codes: 0 imported, 1 the plug-in reported a failure, 2 usage or
 * loading, 3 the plug-in broke the contract (heap, OutFlag), 4 a fault (such
 * as an access violation) that nothing handled. */
enum { kUsage = 2, kBroken = 3, kFault = 4 };

typedef struct {
    HMODULE module;
    VelmoorGetNameFn getName;
    VelmoorGetTypeFn getType;
    VelmoorImportExecuteFn execute;
} Plugin;

VELMOOR_EXPORT(void) VelmoorHostMessageBox(const char *text, const char *caption) {
    printf("%s: %s\n", caption ? caption : "", text ? text : "");
    fflush(stdout);
}

static int usage(void) {
    fputs("usage:\n"
          "  plugin-host info LIB\n"
          "  plugin-host import LIB FILE [--show-errors] [--error-max N] [--raw]\n"
          "  plugin-host batch LIB LIST PICTURES\n"
          "      LIST: one import a line, \"SHOWERRORS ERRORMAX FILE\"; each result is\n"
          "      headed \"== N\" and its pictures are copied to PICTURES\\N.KEY.jpg;\n"
          "      \"== end N\" follows the last\n",
          stderr);
    return kUsage;
}

static FARPROC symbol(HMODULE module, const char *path, const char *name) {
    FARPROC p = GetProcAddress(module, name);
    if (!p)
        fprintf(stderr, "plugin-host: %s does not export %s\n", path, name);
    return p;
}

static int loadPlugin(const char *path, Plugin *plugin) {
    FARPROC name, type, execute;
    plugin->module = LoadLibraryA(path);
    if (!plugin->module) {
        fprintf(stderr, "plugin-host: cannot load plug-in %s (error %lu)\n", path,
                (unsigned long)GetLastError());
        return 0;
    }
    name = symbol(plugin->module, path, "GetName");
    type = symbol(plugin->module, path, "GetType");
    execute = symbol(plugin->module, path, "Execute");
    if (!name || !type || !execute)
        return 0;
    plugin->getName = (VelmoorGetNameFn)(void *)name;
    plugin->getType = (VelmoorGetTypeFn)(void *)type;
    plugin->execute = (VelmoorImportExecuteFn)(void *)execute;
    return 1;
}

static int info(const Plugin *plugin) {
    int i, k;
    printf("type: %d\n", (int)plugin->getType());
    for (i = 0; i < 2; ++i) {
        /* A canary fill tells an untouched buffer from an empty answer. */
        unsigned char buffer[VELMOOR_NAME_BUFFER_SIZE];
        int untouched = 1;
        memset(buffer, 0xA5, sizeof buffer);
        plugin->getName(buffer, (uint8_t)i);
        for (k = 0; k < (int)sizeof buffer; ++k)
            untouched = untouched && buffer[k] == 0xA5;
        if (untouched)
            printf("name %d: (none)\n", i);
        else
            printf("name %d: \"%.*s\"\n", i, (int)buffer[0], (const char *)buffer + 1);
    }
    return 0;
}

/* Prints one line of the result list; with a picture folder, a picture line
 * names the temporary folder as %TEMP%\ and its file is copied there. */
static void printLine(const char *line, size_t length, const char *pictures, int index) {
    static const char *const keys[] = {"cover=", "face="};
    char temp[MAX_PATH + 1];
    const DWORD tempLength = pictures ? GetTempPathA(sizeof temp, temp) : 0;
    size_t k;
    for (k = 0; tempLength && tempLength < sizeof temp && k < 2; ++k) {
        const size_t keyLength = strlen(keys[k]);
        char source[2 * MAX_PATH], target[2 * MAX_PATH];
        if (length < keyLength + tempLength || strncmp(line, keys[k], keyLength) != 0 ||
            _strnicmp(line + keyLength, temp, tempLength) != 0 ||
            length - keyLength >= sizeof source)
            continue;
        memcpy(source, line + keyLength, length - keyLength);
        source[length - keyLength] = '\0';
        snprintf(target, sizeof target, "%s\\%d.%.*s.jpg", pictures, index, (int)keyLength - 1,
                 keys[k]);
        if (!CopyFileA(source, target, FALSE))
            fprintf(stderr, "plugin-host: cannot copy %s to %s\n", source, target);
        printf("%.*s%%TEMP%%\\%.*s\n", (int)keyLength, line, (int)(length - keyLength - tempLength),
               line + keyLength + tempLength);
        return;
    }
    printf("%.*s\n", (int)length, line);
}

/* The lines of the comma-separated form, as a host reads them back: cut at
 * every comma outside double quotes, a quoted piece loses its quotes and
 * reads each pair of double quotes as one. */
static void printLines(const char *text, const char *pictures, int index) {
    size_t n = strlen(text), i, length = 0;
    char *line;
    int quoted = 0;
    if (!n)
        return;
    line = (char *)malloc(n + 1);
    if (!line) {
        fputs("plugin-host: out of memory\n", stderr);
        exit(kUsage);
    }
    for (i = 0; i < n; ++i) {
        const char c = text[i];
        if (quoted && c == '"' && i + 1 < n && text[i + 1] == '"') {
            line[length++] = '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            printLine(line, length, pictures, index);
            length = 0;
        } else {
            line[length++] = c;
        }
    }
    printLine(line, length, pictures, index);
    free(line);
}

/* One call of Execute and its output. ResultText starts out as a string of
 * the process heap, as one handed out by an earlier call would be: the
 * plug-in has to release it with the same heap. */
static int runImport(const Plugin *plugin, const char *file, int showErrors, long errorMax, int raw,
                     const char *pictures, int index) {
    HANDLE heap = GetProcessHeap();
    char *result = (char *)HeapAlloc(heap, 0, 16);
    char *text;
    int32_t status = 12345;
    unsigned char errorText[256];
    uint8_t outFlag = 0xFF;
    int broken = 0;

    if (!result)
        return kUsage;
    strcpy(result, "earlier result");
    memset(errorText, 0, sizeof errorText);
    plugin->execute(&result, file, &status, errorText, (int32_t)errorMax, &outFlag, 0,
                    (uint8_t)(showErrors ? 1 : 0));

    text = _strdup(result ? result : "");
    if (result && !HeapValidate(heap, 0, result)) {
        fputs("plugin-host: ResultText is no block of the process heap\n", stderr);
        broken = 1;
    } else if (result && !HeapFree(heap, 0, result)) {
        fprintf(stderr, "plugin-host: HeapFree of ResultText failed (error %lu)\n",
                (unsigned long)GetLastError());
        broken = 1;
    }
    if (!HeapValidate(heap, 0, NULL)) {
        fputs("plugin-host: the process heap is damaged\n", stderr);
        broken = 1;
    }
    if (outFlag != 0) {
        fprintf(stderr, "plugin-host: OutFlag is %u, not 0\n", (unsigned)outFlag);
        broken = 1;
    }
    if (!text)
        return kUsage;

    if (raw) {
        fputs(text, stdout);
    } else {
        printf("status: %ld\n", (long)status);
        if (!showErrors && errorText[0])
            printf("error: %.*s\n", (int)errorText[0], (const char *)errorText + 1);
        printLines(text, pictures, index);
    }
    free(text);
    fflush(stdout);
    return broken ? kBroken : status == 0 ? 0 : 1;
}

static int import(const Plugin *plugin, int argc, char **argv) {
    int showErrors = 0, raw = 0, i;
    long errorMax = 255;
    if (argc < 4)
        return usage();
    for (i = 4; i < argc; ++i) {
        if (!strcmp(argv[i], "--show-errors"))
            showErrors = 1;
        else if (!strcmp(argv[i], "--raw"))
            raw = 1;
        else if (!strcmp(argv[i], "--error-max") && i + 1 < argc)
            errorMax = strtol(argv[++i], NULL, 10);
        else
            return usage();
    }
    if (plugin->getType() != VELMOOR_TYPE_IMPORT) {
        fputs("not an import plug-in\n", stderr);
        return kUsage;
    }
    return runImport(plugin, argv[3], showErrors, errorMax, raw, NULL, 0);
}

/* Many imports in one run: Wine starts a program slowly, and the comparison
 * makes hundreds of calls. */
static int batch(const Plugin *plugin, const char *list, const char *pictures) {
    char entry[4 * MAX_PATH];
    int index = 0, worst = 0;
    FILE *in = fopen(list, "rb");
    if (!in) {
        fprintf(stderr, "plugin-host: cannot read %s\n", list);
        return kUsage;
    }
    while (fgets(entry, sizeof entry, in)) {
        int showErrors = 0, consumed = 0, code;
        long errorMax = 255;
        size_t n = strlen(entry);
        while (n && (entry[n - 1] == '\n' || entry[n - 1] == '\r'))
            entry[--n] = '\0';
        if (sscanf(entry, "%d %ld %n", &showErrors, &errorMax, &consumed) != 2 || !consumed)
            continue;
        printf("== %d\n", ++index);
        code = runImport(plugin, entry + consumed, showErrors, errorMax, 0, pictures, index);
        if (code == kBroken)
            fprintf(stderr, "plugin-host: in entry %d (%s)\n", index, entry + consumed);
        if (code > worst && code != 1)
            worst = code;
    }
    fclose(in);
    /* Only a run that got through every entry says so: a plug-in that takes
     * the process down (under emulation perhaps with an unusual exit code)
     * leaves this line out. */
    printf("== end %d\n", index);
    fflush(stdout);
    return worst;
}

/* A fault ends the run at once with its own exit code, rather than through
 * the system's crash handling: Wine would start its debugger for it, which
 * takes long under emulation and says nothing a test needs. */
static LONG WINAPI reportFault(EXCEPTION_POINTERS *fault) {
    fprintf(stderr, "plugin-host: unhandled exception 0x%08lX at %p\n",
            (unsigned long)fault->ExceptionRecord->ExceptionCode,
            fault->ExceptionRecord->ExceptionAddress);
    fflush(stdout);
    fflush(stderr);
    ExitProcess(kFault);
    return EXCEPTION_EXECUTE_HANDLER;
}

int main(int argc, char **argv) {
    Plugin plugin;
    if (argc < 3)
        return usage();
    SetUnhandledExceptionFilter(reportFault);
    /* Output is compared byte for byte: no CR before each LF. */
    _setmode(_fileno(stdout), _O_BINARY);
    if (!loadPlugin(argv[2], &plugin))
        return kUsage;
    if (!strcmp(argv[1], "info"))
        return info(&plugin);
    if (!strcmp(argv[1], "import"))
        return import(&plugin, argc, argv);
    if (!strcmp(argv[1], "batch") && argc == 5)
        return batch(&plugin, argv[3], argv[4]);
    return usage();
}
