#pragma once

// The agenda file's own use of the output channel (channel/output_channel.h):
// its name, its road and its blocks. Its writers then hand their bytes to the
// channel, and closeOutputFile puts the file on the medium.

// Opens "OSTERN.ADB" in the current folder and locks it. An existing file is
// replaced in place, cut to what this run stores once its first block is
// stored: the agenda's merge reads the file a record at a time, so a leading
// part of a new file is still one it can merge. The bytes go to the system 512
// at a time, the blocks the file has always been written in.
void openOutputFile();
