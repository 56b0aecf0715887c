// The SQL highlighting of the script editors: Scintilla's SQL lexer with
// PL/SQL-flavoured word lists for reserved words, functions, the default
// package, exceptions and data types.
#pragma once

#include <Qsci/qscilexersql.h>

namespace velmoor::workbench {

class SqlLexer : public QsciLexerSQL {
    Q_OBJECT
public:
    // The token classes beyond those of the base lexer.
    enum {
        Function = KeywordSet5,
        DefaultPackage = KeywordSet6,
        Exception = KeywordSet7,
        DataType = KeywordSet8,
        TableOrProcedure = KeywordSet5 - 3, // Scintilla's "database object" class
    };

    explicit SqlLexer(QObject *parent = nullptr);

    const char *keywords(int set) const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
};

} // namespace velmoor::workbench
