-- A recursive descent parser that evaluates price formulas such as "(12 + 3 * (4 - 1)) * 7", one
-- function per rule of the grammar, the text read a character at a time. The formulas are made by a
-- recursive generator first; every result is kept modulo 10007 (remainders truncated, as Pascal's mod).
local modulus = 10007
local fmod = math.fmod
local seed = 4711

local function nextRandom(range)
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  return (seed // 65536) % range
end

local function formula(depth)
  if depth == 0 or nextRandom(4) == 0 then
    return tostring(nextRandom(1000))
  end
  local kind = nextRandom(4)
  if kind <= 2 then
    local left = formula(depth - 1)
    local right = formula(depth - 1)
    local op = nextRandom(3)
    if op == 0 then
      return left .. ' + ' .. right
    elseif op == 1 then
      return left .. ' - ' .. right
    else
      return left .. ' * ' .. right
    end
  end
  return '(' .. formula(depth - 1) .. ')'
end

local source, position, current = '', 0, ''

local function advance()
  position = position + 1
  if position <= #source then current = source:sub(position, position) else current = '\0' end
end

local function isDigit(c)
  return c >= '0' and c <= '9'
end

local function skipBlanks()
  while current == ' ' or current == '\t' do advance() end
end

local expression

local function number()
  local result = 0
  while isDigit(current) do
    result = (result * 10 + current:byte() - 48) % modulus
    advance()
  end
  skipBlanks()
  return result
end

local function factor()
  if current == '(' then
    advance()
    skipBlanks()
    local result = expression()
    if current ~= ')' then error('missing ) at ' .. position) end
    advance()
    skipBlanks()
    return result
  elseif current == '-' then
    advance()
    skipBlanks()
    return -factor()
  elseif isDigit(current) then
    return number()
  end
  error('unexpected character at ' .. position)
end

local function term()
  local result = factor()
  while current == '*' do
    advance()
    skipBlanks()
    result = fmod(result * factor(), modulus)
  end
  return result
end

expression = function()
  local result = term()
  while current == '+' or current == '-' do
    if current == '+' then
      advance()
      skipBlanks()
      result = fmod(result + term(), modulus)
    else
      advance()
      skipBlanks()
      result = fmod(result - term(), modulus)
    end
  end
  return result
end

local function evaluate(text)
  source = text
  position = 0
  advance()
  skipBlanks()
  local result = expression()
  if position <= #source then error('text after the end at ' .. position) end
  return result
end

local count = 600
local formulas = {}
local characters = 0
for i = 0, count - 1 do
  formulas[i] = formula(7)
  characters = characters + #formulas[i]
end
local sum, negative = 0, 0
for _ = 1, 15 do
  for i = 0, count - 1 do
    if evaluate(formulas[i]) < 0 then negative = negative + 1 end
    sum = fmod(sum * 3 + evaluate(formulas[i]), 1000003)
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('characters %d sum %d negative %d first %d last %d\n', characters, sum, negative,
  evaluate(formulas[0]), evaluate(formulas[count - 1])))
f:close()
