// A budget spread over projects (each taken whole or not: the best value within each budget, by a
// table over a dynamic array of Integer), and the ways to pay amounts in the coins and notes of the
// currency counted the same way.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

const
  Projects = 120;
  Budget = 6000;
  Modulus = 1000000007;

var
  Cost, Value: array of Integer;
  Best, Ways: array of Integer;

procedure BestValues(count: Integer);
var
  p, b: Integer;
begin
  for b := 0 to Budget do Best[b] := 0;
  for p := 0 to count - 1 do
    for b := Budget downto Cost[p] do
      if Best[b - Cost[p]] + Value[p] > Best[b] then Best[b] := Best[b - Cost[p]] + Value[p];
end;

procedure CountWays(const coins: array of Integer; limit: Integer);
var
  c, a: Integer;
begin
  Ways[0] := 1;
  for a := 1 to limit do Ways[a] := 0;
  for c := 0 to High(coins) do
    for a := coins[c] to limit do
      Ways[a] := (Ways[a] + Ways[a - coins[c]]) mod Modulus;
end;

var
  i, seed, pass, sum: Integer;
begin
  SetLength(Cost, Projects);
  SetLength(Value, Projects);
  SetLength(Best, Budget + 1);
  SetLength(Ways, Budget * 20 + 1);
  seed := 99;
  sum := 0;
  for pass := 1 to 6 do
  begin
    for i := 0 to Projects - 1 do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      Cost[i] := 50 + (seed shr 4) mod 700;
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      Value[i] := Cost[i] div 2 + (seed shr 4) mod 900;
    end;
    BestValues(Projects);
    sum := (sum + Best[Budget] * pass + Best[Budget div 3]) mod Modulus;
  end;
  CountWays([1, 2, 5, 10, 20, 50, 100, 200, 500, 1000], Budget * 20);
  Emit('best ' + IntToStr(Best[Budget]) + ' sum ' + IntToStr(sum) + ' ways ' + IntToStr(Ways[Budget * 20]) + ' ' +
    IntToStr(Ways[12345]));
end.
