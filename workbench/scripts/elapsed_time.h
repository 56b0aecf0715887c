// The duration text of the status bar: minutes, seconds and milliseconds.
#pragma once

#include <QString>

namespace velmoor::workbench {

// "nn:ss:zzz ms" for a duration in milliseconds. Hours are not shown, so
// 61 min 2.5 s reads "01:02:500 ms"; a negative duration (a clock set back
// during the run) reads as zero.
QString ElapsedText(qint64 milliseconds);

} // namespace velmoor::workbench
