local function add(a, b) return a + b end
local function mid(a, b, c) if a < b then return b else return a + c end end
local s
for r = 1, 100 do
  s = 0
  for i = 1, 100000 do s = mid(add(s, i) % 1000, i, 1) end
end
assert(s == 100000, s)
