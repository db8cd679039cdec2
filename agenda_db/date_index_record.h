#pragma once

// Writes the date index record from dateIndexBuffer: one entry per appointment record.
void writeDateIndexRecord();
