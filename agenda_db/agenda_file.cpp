#include "agenda_db/agenda_file.h"

#include "agenda_db/file_format.h"
#include "channel/channel_core.h"
#include "channel/output_channel.h"

void openOutputFile() { openInPlaceOutputFile(databaseFileName, channelBlockSize); }
