// The stored data file decoder: any bytes are refused or decoded, and what decodes encodes back to the same bytes.
#include <cstdlib>

#include "platform/data_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stored(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto plain = orv::platform::DataCodec::Decode(stored);
    if (plain && orv::platform::DataCodec::Encode(*plain) != stored) std::abort();
    return 0;
}
