local function clamp(v, lo, hi)
  if v < lo then return lo elseif v > hi then return hi else return v end
end
local function score(a, b)
  return clamp(a * 3 - b, 0, 900) + 1
end
local function add(total, v)
  return total + v
end
local total = 0
for i = 1, 6000000 do total = add(total, score(i % 500, i % 700)) % 1000000007 end
assert(total == 522474986, total)
