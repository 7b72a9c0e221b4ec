#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

namespace stampora::testing {

// Where the cursor before a character of the text stands, from the left, as one right-to-left
// line draws it in the font.
inline qreal RightToLeftX(const QString& text, qsizetype index, const QFont& font = QFont()) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(4000);
    layout.endLayout();
    return line.cursorToX(static_cast<int>(index));
}

}  // namespace stampora::testing
