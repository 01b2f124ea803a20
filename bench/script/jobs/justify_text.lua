-- A letter's text set in justified lines as a report writer sets it: words cut out of the text
-- character by character, gathered while they fit the width, and each full line written character
-- by character into a line of blanks, the spare blanks spread over its gaps from the left.
local width = 64
local words = {}
local wordCount, used, lines, checksum, widened = 0, 0, 0, 0, 0
local byte, sub = string.byte, string.sub
local blank = byte(' ')

-- The full line of the words gathered: a line of blanks with each word's characters written in.
local function justified()
  local chars = {}
  for k = 1, width do chars[k] = ' ' end
  local gaps = wordCount - 1
  local spare = width - used
  local at = 1
  for w = 0, wordCount - 1 do
    local word = words[w]
    for k = 1, #word do chars[at + k - 1] = sub(word, k, k) end
    at = at + #word + 1
    if gaps > 0 and w < gaps then
      local extra = spare // gaps
      if w < spare % gaps then extra = extra + 1 end
      at = at + extra
    end
  end
  if spare > 0 then widened = widened + 1 end
  return table.concat(chars)
end

local function takeLine(line)
  lines = lines + 1
  for i = 1, #line do
    local c = byte(line, i)
    if c ~= blank then checksum = (checksum + c * i) % 1000000007 end
  end
end

local function addWord(word)
  if wordCount > 0 and used + 1 + #word > width then
    takeLine(justified())
    wordCount = 0
  end
  if wordCount == 0 then used = #word else used = used + 1 + #word end
  words[wordCount] = word
  wordCount = wordCount + 1
end

local syllables = 'fakturabetalningkundreskontraverifikationmomsredovisning'
local seed = 11
for pass = 1, 25 do
  local text = ''
  for i = 1, 3000 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    local k = 1 + (seed >> 8) % 50
    text = text .. sub(syllables, k, k + 2 + (seed >> 3) % 9 - 1)
    if (seed >> 16) % 7 == 0 then text = text .. ', ' else text = text .. ' ' end
    if (seed >> 20) % 23 == 0 then text = text .. '  ' end
  end
  wordCount, used = 0, 0
  local i, n = 1, #text
  while i <= n do
    while i <= n and byte(text, i) == blank do i = i + 1 end
    local start = i
    while i <= n and byte(text, i) ~= blank do i = i + 1 end
    if i > start then addWord(sub(text, start, i - 1)) end
  end
  -- The last line as it stands, its words one blank apart.
  if wordCount > 0 then
    local word = words[0]
    for k = 1, wordCount - 1 do word = word .. ' ' .. words[k] end
    takeLine(word)
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('lines %d widened %d checksum %d\n', lines, widened, checksum))
f:close()
