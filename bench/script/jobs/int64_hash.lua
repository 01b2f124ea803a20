-- A xorshift generator and a multiplying hash over 64-bit integers.
local x = 88172645463325252
local h = -3750763034362895579
local acc = 0
for i = 1, 5000000 do
  x = x ~ (x << 13)
  x = x ~ (x >> 7)
  x = x ~ (x << 17)
  h = (h ~ (x & 255)) * 1099511628211
  acc = acc + (x >> 40) + (h & 65535) - (i >> 3)
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('%d %d %d\n', x, h, acc))
f:close()
