#include "net/huffman.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

// Codes in symbol order: bytes 0x00-0xFF, then the end of a message.
const HuffmanCode HuffmanCodeTable[kHuffmanSymbols] = {
    {2, 0x000}, {5, 0x01F}, {6, 0x022}, {7, 0x034},
    {7, 0x075}, {6, 0x028}, {6, 0x03B}, {7, 0x032},
    {8, 0x0E0}, {8, 0x062}, {7, 0x056}, {8, 0x079},
    {9, 0x19D}, {8, 0x097}, {6, 0x02A}, {7, 0x057},
    {8, 0x071}, {8, 0x05B}, {9, 0x1CC}, {8, 0x0A7},
    {7, 0x025}, {7, 0x04F}, {8, 0x066}, {8, 0x07D},
    {9, 0x191}, {9, 0x1CE}, {7, 0x03F}, {9, 0x090},
    {8, 0x059}, {8, 0x07B}, {8, 0x091}, {8, 0x0C6},
    {6, 0x02D}, {9, 0x186}, {8, 0x06F}, {9, 0x093},
    {10, 0x1CC}, {8, 0x05A}, {10, 0x1AE}, {10, 0x1C0},
    {9, 0x148}, {9, 0x14A}, {9, 0x082}, {10, 0x19F},
    {9, 0x171}, {9, 0x120}, {9, 0x0E7}, {10, 0x1F3},
    {9, 0x14B}, {9, 0x100}, {9, 0x190}, {6, 0x013},
    {9, 0x161}, {9, 0x125}, {9, 0x133}, {9, 0x195},
    {9, 0x173}, {9, 0x1CA}, {9, 0x086}, {9, 0x1E9},
    {9, 0x0DB}, {9, 0x1EC}, {9, 0x08B}, {9, 0x085},
    {5, 0x00A}, {8, 0x096}, {8, 0x09C}, {9, 0x1C3},
    {9, 0x19C}, {9, 0x08F}, {9, 0x18F}, {9, 0x091},
    {9, 0x087}, {9, 0x0C6}, {9, 0x177}, {9, 0x089},
    {9, 0x0D6}, {9, 0x08C}, {9, 0x1EE}, {9, 0x1EB},
    {9, 0x084}, {9, 0x164}, {9, 0x175}, {9, 0x1CD},
    {8, 0x05E}, {9, 0x088}, {9, 0x12B}, {9, 0x172},
    {9, 0x10A}, {9, 0x08D}, {9, 0x13A}, {9, 0x11C},
    {10, 0x1E1}, {10, 0x1E0}, {9, 0x187}, {10, 0x1DC},
    {10, 0x1DF}, {7, 0x074}, {9, 0x19F}, {8, 0x08D},
    {8, 0x0E4}, {7, 0x079}, {9, 0x0EA}, {9, 0x0E1},
    {8, 0x040}, {7, 0x041}, {9, 0x10B}, {9, 0x0B0},
    {8, 0x06A}, {8, 0x0C1}, {7, 0x071}, {7, 0x078},
    {8, 0x0B1}, {9, 0x14C}, {7, 0x043}, {8, 0x076},
    {7, 0x066}, {7, 0x04D}, {9, 0x08A}, {6, 0x02F},
    {8, 0x0C9}, {9, 0x0CE}, {9, 0x149}, {9, 0x160},
    {10, 0x1BA}, {10, 0x19E}, {10, 0x39F}, {9, 0x0E5},
    {9, 0x194}, {9, 0x184}, {9, 0x126}, {7, 0x030},
    {8, 0x06C}, {9, 0x121}, {9, 0x1E8}, {10, 0x1C1},
    {10, 0x11D}, {10, 0x163}, {10, 0x385}, {10, 0x3DB},
    {10, 0x17D}, {10, 0x106}, {10, 0x397}, {10, 0x24E},
    {7, 0x02E}, {8, 0x098}, {10, 0x33C}, {10, 0x32E},
    {10, 0x1E9}, {9, 0x0BF}, {10, 0x3DF}, {10, 0x1DD},
    {10, 0x32D}, {10, 0x2ED}, {10, 0x30B}, {10, 0x107},
    {10, 0x2E8}, {10, 0x3DE}, {10, 0x125}, {10, 0x1E8},
    {9, 0x0E9}, {10, 0x1CD}, {10, 0x1B5}, {9, 0x165},
    {10, 0x232}, {10, 0x2E1}, {11, 0x3AE}, {11, 0x3C6},
    {11, 0x3E2}, {10, 0x205}, {10, 0x29A}, {10, 0x248},
    {10, 0x2CD}, {10, 0x23B}, {11, 0x3C5}, {10, 0x251},
    {10, 0x2E9}, {10, 0x252}, {9, 0x1EA}, {11, 0x3A0},
    {11, 0x391}, {10, 0x23C}, {11, 0x392}, {11, 0x3D5},
    {10, 0x233}, {10, 0x2CC}, {11, 0x390}, {10, 0x1BB},
    {11, 0x3A1}, {11, 0x3C4}, {10, 0x211}, {10, 0x203},
    {9, 0x12A}, {10, 0x231}, {11, 0x3E0}, {10, 0x29B},
    {11, 0x3D7}, {10, 0x202}, {11, 0x3AD}, {10, 0x213},
    {10, 0x253}, {10, 0x32C}, {10, 0x23D}, {10, 0x23F},
    {10, 0x32F}, {10, 0x11C}, {10, 0x384}, {10, 0x31C},
    {10, 0x17C}, {10, 0x30A}, {10, 0x2E0}, {10, 0x276},
    {10, 0x250}, {11, 0x3E3}, {10, 0x396}, {10, 0x18F},
    {10, 0x204}, {10, 0x206}, {10, 0x230}, {10, 0x265},
    {10, 0x212}, {10, 0x23E}, {11, 0x3AC}, {11, 0x393},
    {11, 0x3E1}, {10, 0x1DE}, {11, 0x3D6}, {10, 0x31D},
    {11, 0x3E5}, {11, 0x3E4}, {10, 0x207}, {11, 0x3C7},
    {10, 0x277}, {11, 0x3D4}, {8, 0x0C0}, {10, 0x162},
    {10, 0x3DA}, {10, 0x124}, {10, 0x1B4}, {10, 0x264},
    {10, 0x33D}, {10, 0x1D1}, {10, 0x1AF}, {10, 0x39E},
    {10, 0x24F}, {11, 0x373}, {10, 0x249}, {11, 0x372},
    {9, 0x167}, {10, 0x210}, {10, 0x23A}, {10, 0x1B8},
    {11, 0x3AF}, {10, 0x18E}, {10, 0x2EC}, {7, 0x062},
    {4, 0x00D},
};

HuffmanNode* g_huffmanRoot = nullptr;

namespace {

HuffmanNode* NewInnerNode() { return new HuffmanNode{-1, {nullptr, nullptr}}; }

// One step of the byte-at-a-time decoder: what decoding one whole input byte from an inner node does.
struct ByteStep {
  uint8_t symbols[4];  // the shortest code has 2 bits, so a byte completes at most 4 codes
  uint8_t symbolCount;
  uint8_t endOfMessage;  // 1 when an end-of-message code completes in this byte (after the symbols)
  uint8_t next;          // inner node reached at the end of the byte
  uint8_t unused = 0;    // keeps an entry 8 bytes
};

// The inner node after each byte is kept apart in a small table: it is the one value each byte's
// work waits for, so it has to come from the closest cache; the outputs are read off that chain.
struct ByteDecoder {
  std::vector<const HuffmanNode*> inner;  // inner nodes by number; 0 is the root
  std::unordered_map<const HuffmanNode*, uint8_t> number;
  std::vector<ByteStep> steps;            // inner.size() x 256
  std::vector<uint8_t> next;              // inner.size() x 256
  std::vector<uint8_t> depth;             // bits from the root to each inner node
};

const ByteDecoder* g_byteDecoder = nullptr;

// Breadth first, so the shallow nodes where most bytes end share the first rows of the tables.
void NumberInnerNodes(const HuffmanNode* root, std::vector<const HuffmanNode*>& out) {
  out.push_back(root);
  for (size_t i = 0; i < out.size(); ++i) {
    for (const HuffmanNode* child : out[i]->child) {
      if (child != nullptr && child->value < 0) out.push_back(child);
    }
  }
}

ByteStep DecodeOneByte(const ByteDecoder& d, const HuffmanNode* from, uint8_t byte) {
  ByteStep step{};
  const HuffmanNode* node = from;
  for (int bit = 0; bit < 8; ++bit) {
    node = node->child[(byte >> (7 - bit)) & 1];
    if (node->value < 0) continue;
    if (node->value == kHuffmanEndOfMessage) {
      step.endOfMessage = 1;
      node = g_huffmanRoot;
      break;
    }
    step.symbols[step.symbolCount++] = static_cast<uint8_t>(node->value);
    node = g_huffmanRoot;
  }
  step.next = d.number.at(node);
  return step;
}

void BuildByteDecoder() {
  auto* d = new ByteDecoder;
  NumberInnerNodes(g_huffmanRoot, d->inner);
  for (size_t n = 0; n < d->inner.size(); ++n) d->number[d->inner[n]] = static_cast<uint8_t>(n);
  d->steps.resize(d->inner.size() * 256);
  for (size_t n = 0; n < d->inner.size(); ++n) {
    for (int b = 0; b < 256; ++b) d->steps[n * 256 + b] = DecodeOneByte(*d, d->inner[n], static_cast<uint8_t>(b));
  }
  d->depth.assign(d->inner.size(), 0);
  for (size_t n = 0; n < d->inner.size(); ++n) {
    for (const HuffmanNode* child : d->inner[n]->child) {
      if (child->value < 0) d->depth[d->number.at(child)] = static_cast<uint8_t>(d->depth[n] + 1);
    }
  }
  d->next.resize(d->steps.size());
  for (size_t i = 0; i < d->steps.size(); ++i) d->next[i] = d->steps[i].next;
  g_byteDecoder = d;
}

// Decodes the bits [first, last) of one byte bit by bit; used for a partial first byte and near a full
// output. Answers with the result when decoding must stop inside this byte.
bool DecodeBits(const uint8_t* input, size_t index, int first, const HuffmanNode*& node, uint8_t* output,
                uint32_t capacity, HuffmanState& state, HuffmanResult& result) {
  for (int bit = first; bit < 8; ++bit) {
    node = node->child[(input[index] >> (7 - bit)) & 1];
    if (node->value < 0) continue;
    if (node->value == kHuffmanEndOfMessage) {
      state.bitPosition = static_cast<uint32_t>((index + 1) * 8);
      result = HuffmanResult::EndOfMessage;
      return true;
    }
    if (state.decodedLength >= capacity) {
      result = HuffmanResult::OutputFull;
      return true;
    }
    output[state.decodedLength++] = static_cast<uint8_t>(node->value);
    state.bitPosition = static_cast<uint32_t>(index * 8 + bit + 1);
    node = g_huffmanRoot;
  }
  return false;
}

}  // namespace

void BuildHuffmanTree() {
  if (g_huffmanRoot != nullptr) return;
  HuffmanNode* root = NewInnerNode();
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
    const HuffmanCode& c = HuffmanCodeTable[symbol];
    HuffmanNode* node = root;
    for (int bit = static_cast<int>(c.bitCount) - 1; bit >= 0; --bit) {
      HuffmanNode*& child = node->child[(c.code >> bit) & 1];
      if (child == nullptr) child = NewInnerNode();
      node = child;
    }
    node->value = symbol;
  }
  g_huffmanRoot = root;
  BuildByteDecoder();
}

HuffmanResult DecodeHuffman(const uint8_t* input, size_t size, uint8_t* output, uint32_t capacity,
                            HuffmanState& state) {
  BuildHuffmanTree();
  const ByteDecoder& d = *g_byteDecoder;
  HuffmanResult result = HuffmanResult::NeedInput;
  size_t index = state.bitPosition / 8;
  const HuffmanNode* node = g_huffmanRoot;
  if (index >= size) return result;
  if (state.bitPosition % 8 != 0) {
    if (DecodeBits(input, index, static_cast<int>(state.bitPosition % 8), node, output, capacity, state, result)) {
      return result;
    }
    ++index;
  }
  // Whole bytes through the step table; the inner node is found again by its number.
  uint32_t current = 0;
  if (node != g_huffmanRoot) current = d.number.at(node);
  const ByteStep* steps = d.steps.data();
  const uint8_t* nextNode = d.next.data();
  uint32_t length = state.decodedLength;
  // The end of the last complete code is where the unfinished one began: the bits read so far
  // less the depth of the node reached.
  const uint8_t* depth = d.depth.data();
  while (index < size) {
    // Bytes that surely fit (each completes at most 4 codes) run without a room check.
    size_t sure = (capacity - length) / 4;
    if (sure == 0) {
      state.decodedLength = length;
      state.bitPosition = static_cast<uint32_t>(index * 8 - depth[current]);
      node = d.inner[current];
      if (DecodeBits(input, index, 0, node, output, capacity, state, result)) return result;
      length = state.decodedLength;
      current = d.number.at(node);
      ++index;
      continue;
    }
    size_t stop = std::min(size, index + sure);
    for (; index < stop; ++index) {
      uint32_t at = (current << 8) | input[index];
      current = nextNode[at];
      const ByteStep& step = steps[at];
      std::memcpy(output + length, step.symbols, 4);
      length += step.symbolCount;
      if (step.endOfMessage) {
        state.decodedLength = length;
        state.bitPosition = static_cast<uint32_t>((index + 1) * 8);
        return HuffmanResult::EndOfMessage;
      }
    }
  }
  state.decodedLength = length;
  state.bitPosition = static_cast<uint32_t>(size * 8 - depth[current]);
  return HuffmanResult::NeedInput;
}
