-- CRC-32 checksums of generated order lines, as a transfer log would stamp them: the table built once,
-- every step on 32 bits.
local crcTable = {}
for n = 0, 255 do
  local c = n
  for _ = 1, 8 do
    if c & 1 ~= 0 then c = 0xEDB88320 ~ (c >> 1) else c = c >> 1 end
  end
  crcTable[n] = c
end

-- Continues the checksum `crc` over the characters of `s` (start with 0).
local function updateCrc(crc, s)
  local r = crc ~ 0xFFFFFFFF
  local byte = string.byte
  for i = 1, #s do
    r = crcTable[(r ~ byte(s, i)) & 0xFF] ~ (r >> 8)
  end
  return r ~ 0xFFFFFFFF
end

local count = 2000
local lines = {}
for i = 0, count - 1 do
  lines[i] = 'ORD' .. (100000 + i) .. ';KUND' .. (i % 211) .. ';ART-' .. ((i * 37) % 997) .. ';' .. (i % 17 + 1) ..
    ';' .. ((i * 7919) % 100000) .. ',00;SEK'
end
local fileCrc, mixed, zeroLow = 0, 0, 0
for round = 1, 40 do
  for i = 0, count - 1 do
    local lineCrc = updateCrc(0, lines[i])
    if lineCrc & 0xFF == 0 then zeroLow = zeroLow + 1 end
    mixed = ((mixed ~ lineCrc) + round) & 0xFFFFFFFF
    fileCrc = updateCrc(fileCrc, lines[i])
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('file %d mixed %d zero low bytes %d check %d\n', fileCrc, mixed, zeroLow,
  updateCrc(0, '123456789')))
f:close()
