local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local f
for r = 1, 120 do f = fib(24) end
assert(f == 46368, f)
