#pragma once

#include <QString>

/// True when both texts are canonically equivalent Unicode (NFC and NFD forms of one text are equal).
[[nodiscard]] bool canonicallyEqual(const QString &a, const QString &b);
