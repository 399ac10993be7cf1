// The MAX1236 converter on the shared I2C driver (address bytes 0x68/0x69).
// The address bytes go out with I2CDriver::WriteAddress: a converter that does
// not acknowledge fails the caller's transaction (I2CDriver::TransactionFailed).
#pragma once

#include <cstdint>

#include "Qboxboard.h"

bool Max1236IsConnected();
bool Max1236WriteSetupConfig(std::uint8_t setup, std::uint8_t config);
bool Max1236SetDifferentialBipolar();
bool Max1236SelectChannel(std::uint8_t n);
void Max1236ReadValues(int count, int* out, bool twosComplement);

// Decodes one two-byte result: the first byte's low nibble and the second byte.
int Max1236DecodeResult(std::uint8_t first, std::uint8_t second, bool twosComplement);
