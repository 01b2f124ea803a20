-- The sieve of Eratosthenes over an array of booleans, then the primes counted, summed and paired: twin
-- primes and the largest gap between neighbours.
local limit = 2000000
local composite = {}
for i = 0, limit do composite[i] = false end
composite[0] = true
composite[1] = true
local i = 2
while i * i <= limit do
  if not composite[i] then
    local j = i * i
    while j <= limit do
      composite[j] = true
      j = j + i
    end
  end
  i = i + 1
end
local count, twins, sum, previous, gap, gapAt = 0, 0, 0, 0, 0, 0
for i = 2, limit do
  if not composite[i] then
    count = count + 1
    sum = sum + i
    if previous > 0 then
      if i - previous == 2 then twins = twins + 1 end
      if i - previous > gap then
        gap = i - previous
        gapAt = previous
      end
    end
    previous = i
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('primes %d sum %d twins %d gap %d after %d last %d\n', count, sum, twins, gap, gapAt, previous))
f:close()
