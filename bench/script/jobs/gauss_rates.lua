-- Systems of linear equations, as a cost allocation between departments sets them up, solved by
-- Gauss elimination with partial pivoting over a matrix of Doubles held as an array of rows.
local A, B, X = {}, {}, {}
local swaps = 0

local function fill(n, system)
  for i = 0, n - 1 do
    local row = A[i]
    for j = 0, n - 1 do
      row[j] = ((i * 37 + j * 91 + system * 13) % 101) - 50.0
    end
    B[i] = ((i * 7 + system) % 23) - 11.0
  end
  for i = 0, n - 1 do
    local d = (i + system) % n
    A[d][i] = A[d][i] + 6 * n
  end
end

local function solve(n)
  for k = 0, n - 1 do
    local best = k
    for r = k + 1, n - 1 do
      if math.abs(A[r][k]) > math.abs(A[best][k]) then best = r end
    end
    if best ~= k then
      A[k], A[best] = A[best], A[k]
      B[k], B[best] = B[best], B[k]
      swaps = swaps + 1
    end
    local pivot = A[k]
    for r = k + 1, n - 1 do
      local row = A[r]
      local f = row[k] / pivot[k]
      for c = k, n - 1 do
        row[c] = row[c] - f * pivot[c]
      end
      B[r] = B[r] - f * B[k]
    end
  end
  for r = n - 1, 0, -1 do
    local sum = B[r]
    local row = A[r]
    for c = r + 1, n - 1 do
      sum = sum - row[c] * X[c]
    end
    X[r] = sum / row[r]
  end
end

local function round(x)
  return math.floor(x + 0.5)
end

local n = 70
for i = 0, n - 1 do A[i] = {} end
local checksum = 0
for system = 1, 80 do
  fill(n, system)
  solve(n)
  for i = 0, n - 1 do
    checksum = checksum + round(X[i] * 1000000) * (i + 1)
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('swaps %d checksum %d x0 %d\n', swaps, checksum, round(X[0] * 1000000000)))
f:close()
