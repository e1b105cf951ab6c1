#pragma once

#include <QChar>
#include <QString>

/// `text` set apart, with its own direction, for a sentence to hold: a title that starts in Hebrew
/// or Arabic would otherwise turn the whole English (or German) sentence around it right to left.
[[nodiscard]] inline QString isolatedText(const QString &text)
{
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE: invisible, and skipped by screen readers.
    return QChar(0x2068) + text + QChar(0x2069);
}
