// The sieve of Eratosthenes over an array of Boolean, then the primes counted, summed and paired:
// twin primes and the largest gap between neighbours.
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

var
  composite: array of Boolean;
  limit, i, j, count, twins, previous, gap, gapAt: Integer;
  sum: Int64;
begin
  limit := 2000000;
  SetLength(composite, limit + 1);
  composite[0] := True;
  composite[1] := True;
  i := 2;
  while i * i <= limit do
  begin
    if not composite[i] then
    begin
      j := i * i;
      while j <= limit do
      begin
        composite[j] := True;
        j := j + i;
      end;
    end;
    i := i + 1;
  end;
  count := 0;
  twins := 0;
  sum := 0;
  previous := 0;
  gap := 0;
  gapAt := 0;
  for i := 2 to limit do
    if not composite[i] then
    begin
      count := count + 1;
      sum := sum + i;
      if previous > 0 then
      begin
        if i - previous = 2 then twins := twins + 1;
        if i - previous > gap then
        begin
          gap := i - previous;
          gapAt := previous;
        end;
      end;
      previous := i;
    end;
  Emit('primes ' + IntToStr(count) + ' sum ' + IntToStr(sum) + ' twins ' + IntToStr(twins) + ' gap ' + IntToStr(gap) +
    ' after ' + IntToStr(gapAt) + ' last ' + IntToStr(previous));
end.
