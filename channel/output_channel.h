#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "channel/channel_core.h"

// The only way bytes reach the output file. Every failure ends the program
// through raiseRunTimeError; none of these returns with an error.

// Opens the file at `path` and locks it; an existing file is replaced in place,
// cut to what this run stores once its first block is stored. Its bytes go to
// the system `blockSize` (1 to largestBlockSize) at a time.
void openInPlaceOutputFile(const char* path, size_t blockSize);
// Opens the file at `path`, which may name folders ("sub/x", "/tmp/x"), to be
// replaced whole: a new file beside it takes its place at the close, and every
// other end leaves it as it was (channel/file_host.h tells where the road is
// in place or straight instead). A missing folder is reported as a path not
// found, and nothing is created. Its bytes go to the system `blockSize` (1 to
// largestBlockSize) at a time.
void openWholeOutputFile(const char* path, size_t blockSize);
// The process's own descriptor that `path` names (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, a shell's process substitution), or -1: asked before the
// program opens anything of its own, so that the name stands for what the
// caller handed over and never for a descriptor of the program's.
int descriptorNamedBy(const char* path);
// The process's own open `descriptor` as the file, written straight.
void openOutputDescriptor(int descriptor, size_t blockSize);

// Appends one byte unchanged; bytes are collected and handed to the system in blocks.
void writeByte(uint8_t value);
// Appends every byte of `bytes` unchanged, as that many writeByte calls would,
// for a writer whose pieces are whole lines of text.
void writeBytes(std::string_view bytes);
// The same for a piece of the agenda file that its writer has built whole.
void writeBytes(std::span<const uint8_t> bytes);

// Stores every pending byte, puts the file on the medium (in its place, on the
// whole road, and its name as well where the run made one) and closes it.
void closeOutputFile();

// For the endings: stores the pending bytes and closes the file if it is open,
// without raising; a file to be replaced whole is given up instead, and the old
// one stays. Returns 0, or the error number of a failing store or close.
uint8_t finishOutputFile();

// Whether the file is open.
bool outputFileIsOpen();
