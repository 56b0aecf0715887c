// The exports of Carvolo, the FB2 import plug-in.
#include "fb2_reader.h"

#include <common/import_frame.h>

namespace {

constexpr velmoor::importers::ImportFormat kFb2Format{".FB2", "FB2-file parser", "FictionBook",
                                                      "File is not FB2-file",
                                                      velmoor::importers::fb2::readFb2};

} // namespace

VELMOOR_DEFINE_IMPORT_PLUGIN(kFb2Format)
