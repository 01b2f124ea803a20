-- The Mandelbrot set drawn into a histogram of escape counts, every value a global: points in the main
-- cardioid or the period-2 bulb are known to stay and are not iterated.
cx, cy, zx, zy, zx2, zy2, q = 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
maxIter, iter, width, height = 0, 0, 0, 0
histogram = {}

function inKnownBulb()
  q = (cx - 0.25) * (cx - 0.25) + cy * cy
  return (q * (q + (cx - 0.25)) <= 0.25 * cy * cy) or ((cx + 1.0) * (cx + 1.0) + cy * cy <= 0.0625)
end

function iterate()
  zx, zy, zx2, zy2 = 0.0, 0.0, 0.0, 0.0
  iter = 0
  while iter < maxIter and zx2 + zy2 <= 4.0 do
    zy = 2.0 * zx * zy + cy
    zx = zx2 - zy2 + cx
    zx2 = zx * zx
    zy2 = zy * zy
    iter = iter + 1
  end
end

width, height, maxIter = 384, 320, 500
local skipped, inside, total = 0, 0, 0
for band = 0, 7 do histogram[band] = 0 end
for y = 0, height - 1 do
  cy = 1.25 - y * 0.0078125
  for x = 0, width - 1 do
    cx = -2.125 + x * 0.0078125
    if inKnownBulb() then
      skipped = skipped + 1
      inside = inside + 1
    else
      iterate()
      total = total + iter
      if iter == maxIter then
        inside = inside + 1
      else
        local band = 0
        while band < 7 and iter >= 1 << (band + 1) do band = band + 1 end
        histogram[band] = histogram[band] + 1
      end
    end
  end
end
local line = ''
for band = 0, 7 do line = line .. ' ' .. histogram[band] end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('inside %d skipped %d total %d bands%s\n', inside, skipped, total, line))
f:close()
