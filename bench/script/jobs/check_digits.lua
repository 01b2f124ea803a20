-- Reference numbers checked as a payment file's reader checks them: each character classified by a
-- case over characters, the Luhn digit of a payment reference and the mod 97 check of an account
-- number computed on the way, and the verdict, an enumeration, counted by a case over it.
local vGood, vBadChar, vBadLength, vBadLuhn, vBadMod97 = 0, 1, 2, 3, 4
local alphabet = '0123456789012345678901234567890123456789ABCDEFGHKLMNPRSTXZ- /'
local byte, sub = string.byte, string.sub
local c0, c9, cA, cZ, cBlank, cDash = byte('0'), byte('9'), byte('A'), byte('Z'), byte(' '), byte('-')

-- A reference of digits (blanks and dashes allowed between them) whose last digit is Luhn's.
local function luhnVerdict(ref)
  local digits, sum, double = 0, 0, false
  for i = #ref, 1, -1 do
    local c = byte(ref, i)
    if c >= c0 and c <= c9 then
      local d = c - c0
      if double then
        d = d * 2
        if d > 9 then d = d - 9 end
      end
      sum = sum + d
      double = not double
      digits = digits + 1
    elseif c == cBlank or c == cDash then
    else
      return vBadChar
    end
  end
  if digits < 2 or digits > 25 then return vBadLength
  elseif sum % 10 ~= 0 then return vBadLuhn
  else return vGood end
end

-- An account number of letters and digits: its first four characters moved to its end, letters
-- counted as 10 to 35, and the whole read as a number must leave 1 divided by 97.
local function mod97Verdict(account)
  local n = #account
  if n < 8 then return vBadLength end
  local rest = 0
  for k = 0, n - 1 do
    local c = byte(account, (k + 4) % n + 1)
    if c >= c0 and c <= c9 then rest = (rest * 10 + c - c0) % 97
    elseif c >= cA and c <= cZ then rest = (rest * 100 + c - cA + 10) % 97
    elseif c == cBlank then
    else return vBadChar end
  end
  if rest == 1 then return vGood else return vBadMod97 end
end

local counts = {[0] = 0, 0, 0, 0, 0}
local seed = 2024
for i = 1, 40000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local len = 6 + (seed >> 9) % 18
  local parts = {}
  for k = 1, len do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    local at
    if (seed >> 12) % 50 == 0 then at = 41 + (seed >> 4) % 21 else at = 1 + (seed >> 4) % 40 end
    parts[k] = sub(alphabet, at, at)
  end
  local ref = table.concat(parts)
  local v = luhnVerdict(ref)
  counts[v] = counts[v] + 1
  v = mod97Verdict(ref)
  counts[v] = counts[v] + 1
end
local weight = 0
for v = vGood, vBadMod97 do
  if v == vGood then weight = weight + counts[v] * 7
  elseif v == vBadChar or v == vBadLength then weight = weight + counts[v] * 3
  else weight = weight + counts[v] end
end
local text = ''
for v = vGood, vBadMod97 do text = text .. ' ' .. counts[v] end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('verdicts%s weight %d %d%d\n', text, weight, luhnVerdict('7992 7398 713'),
  mod97Verdict('GB82 WEST 1234 5698 7654 32')))
f:close()
