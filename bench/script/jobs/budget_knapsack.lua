-- A budget spread over projects (each taken whole or not: the best value within each budget, by a
-- table over a dynamic array of Integer), and the ways to pay amounts in the coins and notes of the
-- currency counted the same way.
local projects, budget, modulus = 120, 6000, 1000000007
local cost, value, best, ways = {}, {}, {}, {}

local function bestValues(count)
  for b = 0, budget do best[b] = 0 end
  for p = 0, count - 1 do
    local c, v = cost[p], value[p]
    for b = budget, c, -1 do
      if best[b - c] + v > best[b] then best[b] = best[b - c] + v end
    end
  end
end

local function countWays(coins, limit)
  ways[0] = 1
  for a = 1, limit do ways[a] = 0 end
  for _, coin in ipairs(coins) do
    for a = coin, limit do
      ways[a] = (ways[a] + ways[a - coin]) % modulus
    end
  end
end

local seed, sum = 99, 0
for pass = 1, 6 do
  for i = 0, projects - 1 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    cost[i] = 50 + (seed >> 4) % 700
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    value[i] = cost[i] // 2 + (seed >> 4) % 900
  end
  bestValues(projects)
  sum = (sum + best[budget] * pass + best[budget // 3]) % modulus
end
countWays({1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}, budget * 20)
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('best %d sum %d ways %d %d\n', best[budget], sum, ways[budget * 20], ways[12345]))
f:close()
