-- Mandelbrot over a grid, every variable a global.
inside, total = 0, 0
for y = 0, 199 do
  for x = 0, 279 do
    cr = x * 0.015625 - 2.25
    ci = y * 0.015625 - 1.5625
    zr, zi, i = 0.0, 0.0, 0
    while i < 400 and zr * zr + zi * zi <= 4.0 do
      t = zr * zr - zi * zi + cr
      zi = 2 * zr * zi + ci
      zr = t
      i = i + 1
    end
    if i == 400 then inside = inside + 1 end
    total = total + i
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('inside %d total %d\n', inside, total))
f:close()
