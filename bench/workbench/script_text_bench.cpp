// The script page's text rules on long scripts, each next to its
// step-by-step transcription (tests/workbench/scripts) on the same text:
//
//   ScriptChangeWhole        text set into the editor, its change rebuilding
//                            the grid, the frame's events
//   ScriptChangeHandler      the change handler alone (editor text read, grid
//                            rebuilt) and the frame; against
//   ScriptChangeTranscribed  the same with the step-by-step rebuild
//   RebuildParamGrid         the grid rebuilt from a text; against
//   RebuildTranscribed       the step-by-step rebuild on the grid's lists
//   TypeOneCharacter         one letter typed or taken away in the middle of
//                            the long script, grid and frame included
//   StripCommentsFast        comment stripping; against
//   StripCommentsTranscribed the step-by-step one
//
// What should hold: 10,000 lines within 12 times the 1,000-line figure, the
// rebuild at least 100 times faster than its transcription at 10,000 lines,
// a keystroke under one frame (16 ms), and StripComments at least 100 times
// faster than its transcription.
//
// The scripts are realistic SQL of 1,000 and 10,000 lines (about 47 and
// 470 KB in UTF-8, one marker in ten lines) with literals in several scripts,
// line and block comments, casts and assignments.
#include "literal_transcription.h"

#include "kit/string_grid.h"
#include "window/app_builder.h"
#include "sql/param_grid.h"
#include "scripts/comments.h"
#include "scripts/param_markers.h"

#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>

#include <array>
#include <map>
#include <memory>
#include <random>

namespace {

using namespace velmoor::workbench;
using namespace Qt::StringLiterals;

// A script of `lines` lines; the same count always gives the same text, and
// the first 1,000 lines of the long one are the short one.
QString realisticScript(int lines) {
    // About 50 bytes a line in UTF-8; no markers (the colons stand in
    // literals, or before a blank).
    static const std::array<const char16_t *, 9> plain{
        u"select b.id, b.title, a.name from books b",
        u"  join authors a on a.id = b.author_id",
        u"  where b.title like 'Война%' and b.added > '12:30'",
        u"  -- только книги на полке: shelf = 1",
        u"/* the reading circle: \"favourites\" first */",
        u"  and a.name <> 'O''Brien' and g.caption = '推理'",
        u"  order by b.title /* like the shelf */ limit 10;",
        u"update books set note = 'прочитано: да'",
        u"  group by g.caption having count(*) > 2",
    };
    // One marker each (a cast reads as one too).
    static const std::array<const char16_t *, 6> marked{
        u"  v_total%1 := v_total%1 + 1; -- an assignment",
        u"  and b.year >= :year_from%1 -- from this year on",
        u"  and b.id = :id%1;",
        u"  and lower(a.name) = lower(:author%1) and b.lang = 'ru'",
        u"update books set rating = :rating%1 where note = '12:30';",
        u"  having sum(b.pages)::int > %1 and 'a:b' <> 'c'",
    };
    std::mt19937 random(20241214);
    QString text;
    text.reserve(lines * 56);
    for (int line = 0; line < lines; ++line) {
        if (line % 10 == 5)
            text += QString::fromUtf16(marked[random() % marked.size()]).arg(line % 700);
        else
            text += QString::fromUtf16(plain[random() % plain.size()]);
        text += QLatin1Char('\n');
    }
    return text;
}

const QString &script(int lines) {
    static std::map<int, QString> made;
    auto it = made.find(lines);
    if (it == made.end())
        it = made.emplace(lines, realisticScript(lines)).first;
    return it->second;
}

// The window with its one SQL page shown, for one benchmark.
std::unique_ptr<TAppBuilder> makeWindow() {
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brannic"),
                           QStringLiteral("Velmoor"));
        settings.setValue(QStringLiteral("Plugins/SQL/SQL Scripts count"), QStringLiteral("1"));
    }
    auto w = std::make_unique<TAppBuilder>();
    w->resize(1000, 700);
    w->show();
    w->PC->setCurrentIndex(1);
    QCoreApplication::processEvents();
    return w;
}

void setCounters(benchmark::State &state, const QString &text) {
    state.counters["lines"] = double(state.range(0));
    state.counters["KB"] = double(text.toUtf8().size()) / 1024.0;
    state.counters["markers"] = double(ParamMarkers(text).size());
}

// Editor text to filled grid: the text set into the page's editor, whose
// change runs ScriptChange; then the events of the frame (layout, paint).
// The script and the same with one marker renamed: alternating them makes
// every change rebuild rows.
std::array<QString, 2> alternating(const QString &text) {
    return {text, QString(text).replace(u":id5;"_s, u":ident5;"_s)};
}

// Gives the editor text outside the timing, without running the change
// handler, and lets the frame's events go.
void giveTextQuietly(benchmark::State &state, TAppBuilder &w, const QString &text) {
    state.PauseTiming();
    {
        const QSignalBlocker quiet(w.CurScript);
        w.CurScript->setText(text);
    }
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// Two texts that differ in the markers of one name alternate, so every
// change rebuilds rows.
void ScriptChangeWhole(benchmark::State &state) {
    const auto w = makeWindow();
    const QString text = script(int(state.range(0)));
    const std::array<QString, 2> texts = alternating(text);
    std::size_t turn = 0;
    for (auto _ : state) {
        w->CurScript->setText(texts[turn++ % 2]);
        QCoreApplication::processEvents();
    }
    if (w->CurParamGrid->rowCount() < 2)
        state.SkipWithError("the grid did not fill");
    setCounters(state, text);
}
BENCHMARK(ScriptChangeWhole)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The change handler alone, as the editor calls it: the editor's text read
// and the grid rebuilt, then the frame's events. The editor is given the
// other text outside the timing, without running the handler.
void ScriptChangeHandler(benchmark::State &state) {
    const auto w = makeWindow();
    const QString text = script(int(state.range(0)));
    const std::array<QString, 2> texts = alternating(text);
    std::size_t turn = 0;
    for (auto _ : state) {
        giveTextQuietly(state, *w, texts[turn++ % 2]);
        w->ScriptChange();
        QCoreApplication::processEvents();
    }
    setCounters(state, text);
}
BENCHMARK(ScriptChangeHandler)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The handler again with the step-by-step rebuild in the place of the fast
// one: the same editor text read, the same grid written, the same frame.
void ScriptChangeTranscribed(benchmark::State &state) {
    const auto w = makeWindow();
    const QString text = script(int(state.range(0)));
    const std::array<QString, 2> texts = alternating(text);
    std::size_t turn = 0;
    StringGrid *grid = w->CurParamGrid;
    for (auto _ : state) {
        giveTextQuietly(state, *w, texts[turn++ % 2]);
        const transcribed::Grid rebuilt = transcribed::RebuildGrid(
            {grid->columnTexts(0), grid->columnTexts(1)}, w->CurScript->text());
        if (rebuilt.collapsed) {
            grid->setFixedRows(0);
            grid->setRows(1);
            collapseParamGrid(grid);
        } else {
            grid->setRows(int(rebuilt.names.size()));
            grid->setFixedRows(1);
            openParamGrid(grid);
        }
        grid->setColumnTexts(0, rebuilt.names);
        grid->setColumnTexts(1, rebuilt.values);
        QCoreApplication::processEvents();
    }
    setCounters(state, text);
}
BENCHMARK(ScriptChangeTranscribed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Only the grid rebuild from a text already in the editor.
void RebuildParamGrid(benchmark::State &state) {
    const auto w = makeWindow();
    const QString text = script(int(state.range(0)));
    w->CurScript->setText(text);
    QCoreApplication::processEvents();
    for (auto _ : state)
        rebuildParamGrid(w->CurParamGrid, text);
    setCounters(state, text);
}
BENCHMARK(RebuildParamGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same rebuild written out step by step, on the grid's lists alone.
void RebuildTranscribed(benchmark::State &state) {
    const QString text = script(int(state.range(0)));
    transcribed::Grid grid{{u"Parameter"_s}, {u"Value"_s}};
    grid = transcribed::RebuildGrid(grid, text);
    if (grid.names.mid(1) != ParamMarkers(text))
        state.SkipWithError("the fast and the step-by-step markers differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(transcribed::RebuildGrid(grid, text));
    setCounters(state, text);
}
BENCHMARK(RebuildTranscribed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One keystroke in the middle of the long script: a letter typed at the
// start of line 5,000, then taken away again, turn about; each is one change
// with its grid update and the frame's events.
void TypeOneCharacter(benchmark::State &state) {
    const auto w = makeWindow();
    const QString text = script(int(state.range(0)));
    QsciScintilla *editor = w->CurScript;
    editor->setText(text);
    QCoreApplication::processEvents();
    const int line = int(state.range(0)) / 2;
    bool typed = false;
    for (auto _ : state) {
        if (!typed) {
            editor->insertAt(QStringLiteral("x"), line, 0);
        } else {
            editor->setSelection(line, 0, line, 1);
            editor->removeSelectedText();
        }
        typed = !typed;
        QCoreApplication::processEvents();
    }
    setCounters(state, text);
}
BENCHMARK(TypeOneCharacter)->Arg(10000)->Unit(benchmark::kMillisecond);

void StripCommentsFast(benchmark::State &state) {
    const QString text = script(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StripComments(text));
    setCounters(state, text);
}
BENCHMARK(StripCommentsFast)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void StripCommentsTranscribed(benchmark::State &state) {
    const QString text = script(int(state.range(0)));
    if (transcribed::StripComments(text) != StripComments(text))
        state.SkipWithError("the fast and the step-by-step stripping differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(transcribed::StripComments(text));
    setCounters(state, text);
}
BENCHMARK(StripCommentsTranscribed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
