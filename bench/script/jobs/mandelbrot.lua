local function escape(cr, ci, limit)
  local zr, zi, i = 0.0, 0.0, 0
  while i < limit and zr * zr + zi * zi <= 4.0 do
    local t = zr * zr - zi * zi + cr
    zi = 2.0 * zr * zi + ci
    zr = t
    i = i + 1
  end
  return i
end

local inside = 0
for y = 0, 239 do
  for x = 0, 319 do
    if escape(x / 100.0 - 2.2, y / 100.0 - 1.2, 800) == 800 then inside = inside + 1 end
  end
end
assert(inside == 15147, inside)
