-- Bit tricks over Cardinal and Int64: a xorshift generator, bits counted by clearing the lowest,
-- bits reversed by swapping masked halves, rotations, and an Int64 hash of the stream.
local M = 0xFFFFFFFF

local function bitCount(v)
  local n = 0
  while v ~= 0 do
    v = v & (v - 1)
    n = n + 1
  end
  return n
end

local function reversed(v)
  v = ((v >> 1) & 0x55555555) | ((v & 0x55555555) << 1)
  v = ((v >> 2) & 0x33333333) | ((v & 0x33333333) << 2)
  v = ((v >> 4) & 0x0F0F0F0F) | ((v & 0x0F0F0F0F) << 4)
  v = ((v >> 8) & 0x00FF00FF) | ((v & 0x00FF00FF) << 8)
  return (v >> 16) | ((v & 0x0000FFFF) << 16)
end

local x = 2463534242
local h = 1469598103934665603
local acc, ones, highBits = 0, 0, 0
for i = 1, 300000 do
  x = (x ~ (x << 13)) & M
  x = x ~ (x >> 17)
  x = (x ~ (x << 5)) & M
  ones = ones + bitCount(x)
  local r = reversed(x)
  if r > x then highBits = highBits + 1 end
  local rot = ((x << 7) | (x >> 25)) & M
  acc = acc ~ rot
  acc = (acc + (r >> 3)) & M
  h = h ~ (x & 0xFFFF)
  h = h * 1099511628211
  local folded = h & 0x7FFFFFFFFFFFFFFF
  h = h ~ (folded >> 29)
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('x %d ones %d high %d acc %d hash %d\n', x, ones, highBits, acc, h))
f:close()
