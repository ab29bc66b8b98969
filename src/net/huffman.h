// The Huffman code of the game-mode input: the code table, the process-wide decode tree, and a
// byte-at-a-time decoder built from the tree for the hot path.
#pragma once

#include <cstddef>
#include <cstdint>

struct HuffmanCode {
  uint32_t bitCount;
  uint32_t code;  // right-aligned, read most significant bit first
};

constexpr int kHuffmanSymbols = 257;
constexpr int kHuffmanEndOfMessage = 256;
extern const HuffmanCode HuffmanCodeTable[kHuffmanSymbols];

struct HuffmanNode {
  int32_t value;  // symbol, or -1 for an inner node
  HuffmanNode* child[2];
};

// Built once for the whole process by BuildHuffmanTree; never freed.
extern HuffmanNode* g_huffmanRoot;
void BuildHuffmanTree();

// Result of one decoding run over the receive buffer.
enum class HuffmanResult {
  EndOfMessage,  // an end-of-message code was read; the decoded end is set
  NeedInput,     // the input ran out; an unfinished code is read again next time
  OutputFull,    // the next byte would not fit the output; nothing past it was written
};

struct HuffmanState {
  uint32_t bitPosition;  // bits of the input consumed by complete codes
  uint32_t decodedLength;
};

// Decodes input (starting at state.bitPosition, below 8 * size) into output[decodedLength..capacity).
// Stops after an end-of-message code (bitPosition then moves to the next whole byte), when the
// input runs out, or before a byte would pass capacity.
HuffmanResult DecodeHuffman(const uint8_t* input, size_t size, uint8_t* output, uint32_t capacity,
                            HuffmanState& state);
