// Arbitrary bytes as an MPEG audio stream: decoded through both Layer III synthesis forms, rewound and
// decoded again, past the end of the data as an owner that reads late would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/mpeg/mp3_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kz::mpeg;
    std::vector<uint8_t> copy(data, data + size);  // exact size, so any overread is caught
    static std::vector<uint8_t> out(4608 + 7);
    for (bool floatForm : {false, true}) {
        SetMp3Layer3FloatSynthesis(floatForm);
        Mp3Decoder decoder;
        if (decoder.open(copy.data(), copy.size()) != 0) break;
        for (int pass = 0; pass < 2; ++pass) {
            int calls = 0;
            while (decoder.bitPosition() / 8 <= copy.size() + 2000 && calls++ < 6)
                if (decoder.decode(out.data(), static_cast<int32_t>(out.size())) <= 0) break;
            decoder.rewind();
        }
    }
    SetMp3Layer3FloatSynthesis(false);
    return 0;
}
