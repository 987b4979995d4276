// Whatever the radio sends back, the answer parser and the link's memory read stay inside their
// buffers and end.
#include "radio/AnswerParser.h"
#include "radio/RadioLink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace kivo;

namespace {

// Echoes every write, then serves the fuzz input as the radio's answers.
class FuzzTransport : public Transport {
public:
    FuzzTransport(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int open(int) override { return TransportOk; }
    int close() override { return TransportOk; }
    int setBaudRate(int) override { return TransportOk; }
    int setDataCharacteristics(int, int, int) override { return TransportOk; }
    int setFlowControl(int, int, int) override { return TransportOk; }
    int setTimeouts(int, int) override { return TransportOk; }
    // Forgets echo bytes not yet read but keeps the place in the fuzz input, so the answers go on
    // where they stopped.
    int purge(int) override
    {
        m_echo = 0;
        return TransportOk;
    }
    // Pending echo comes first, as zero bytes that match the written ones in number but not in
    // value, and fuzz input fills the rest of the same call. After a write of 5 bytes, a read of 8
    // gets 5 zeros and the next 3 input bytes.
    int read(quint8* buffer, int n, int& got) override
    {
        got = 0;
        while (got < n && m_echo > 0) {
            buffer[got++] = 0;
            --m_echo;
        }
        // Limited by the room left in the buffer and by the input left. Once the input is used up,
        // the read still reports success with nothing added, so the link has to end by itself.
        const int take = int(std::min<size_t>(size_t(n - got), m_size - m_at));
        std::memcpy(buffer + got, m_data + m_at, size_t(take));
        m_at += size_t(take);
        got += take;
        return TransportOk;
    }
    int write(const quint8*, int n, int& written) override
    {
        m_echo += n;
        written = n;
        return TransportOk;
    }
    int countCables(int& count, int&) override
    {
        count = 1;
        return TransportOk;
    }
    void pause(int) override {}

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    int m_echo = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool ackOnly : {false, true}) {
        AnswerParser parser;
        parser.reset(ackOnly);
        for (size_t i = 0; i < size; ++i) {
            if (parser.feed(data[i]) != AnswerParser::NeedMore)
                break;
            // Checked only while the parser asks for more, since the first other result ends the
            // loop.
            if (parser.dataCount() > AnswerParser::MaxData || parser.wanted() > AnswerParser::MaxData + 1)
                __builtin_trap();
        }
    }
    RadioLink link(std::make_unique<FuzzTransport>(data, size));
    if (link.open(0)) {
        quint8 destination[64];
        // The length equals the size of destination; only -1 and the full 64 pass.
        const int r = link.readMemory(0x10000, 64, destination);
        if (r != -1 && r != 64)
            __builtin_trap();
    }
    return 0;
}
