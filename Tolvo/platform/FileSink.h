#pragma once

#include <QByteArrayView>

#include <functional>

/// Takes the next piece of a file's bytes; false when it could not be kept (a full disk).
using FileSink = std::function<bool(QByteArrayView bytes)>;

/// Makes a file's bytes and hands them to its sink piece by piece; false once the sink refused
/// one, or when the bytes could not be made.
using FileProducer = std::function<bool(const FileSink &sink)>;

/// How many bytes a producer gathers before it hands them on, so a large file is written from a
/// buffer of this size reused rather than one of its whole size: the last piece is shorter, one
/// holding a record too large for a piece longer.
constexpr qsizetype kFilePieceBytes = qsizetype(1) << 20;
