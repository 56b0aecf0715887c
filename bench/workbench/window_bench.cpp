// Opening and closing the workbench window with 1 and with 255 SQL pages,
// against one bare script editor with the same highlighting as the baseline.
// The cost of one page is (window/255 - window/1) / 254.
#include "kit/sql_lexer.h"
#include "window/app_builder.h"

#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QSettings>

namespace {

using velmoor::workbench::SqlLexer;
using velmoor::workbench::TAppBuilder;

void BareEditor(benchmark::State &state) {
    SqlLexer lexer;
    for (auto _ : state) {
        auto *editor = new QsciScintilla;
        editor->setLexer(&lexer);
        editor->setText(QStringLiteral("!"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor);
        delete editor;
    }
}
BENCHMARK(BareEditor)->Unit(benchmark::kMillisecond);

void WindowCreateClose(benchmark::State &state) {
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brannic"),
                           QStringLiteral("Velmoor"));
        settings.setValue(QStringLiteral("Plugins/SQL/SQL Scripts count"),
                          QString::number(state.range(0)));
    }
    for (auto _ : state) {
        auto *window = new TAppBuilder;
        // What the modal loop does first: the layout requests of the build.
        QCoreApplication::processEvents();
        window->close(); // writes every page's state, as at the end of a run
        delete window;
    }
    state.counters["pages"] = double(state.range(0));
}
BENCHMARK(WindowCreateClose)->Arg(1)->Arg(255)->Unit(benchmark::kMillisecond);

} // namespace
