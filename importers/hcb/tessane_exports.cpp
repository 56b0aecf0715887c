// The exports of Tessane, the HCB import plug-in.
#include "hcb_reader.h"

#include <common/import_frame.h>

namespace {

constexpr velmoor::importers::ImportFormat kHcbFormat{".HCB", "HCB-file parser",
                                                      "RiviVuredizoziBook", "File is not HCB-file",
                                                      velmoor::importers::hcb::readHcb};

} // namespace

VELMOOR_DEFINE_IMPORT_PLUGIN(kHcbFormat)
